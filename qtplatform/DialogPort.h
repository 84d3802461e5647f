#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace talvir::gui {

// The sizes a font dialog offers: 0 for any size, or one size only.
struct FontSizes {
    int only = 0;
};

// A window's colour and font dialogs as its handlers ask them: the value to show first
// in, the confirmed value out, nothing when the user cancels. Tests answer them.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial, FontSizes sizes) = 0;
    // A question with "Да" and "Нет": true for "Да".
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // A message with "OK".
    virtual void inform(const QString& title, const QString& text) = 0;
};

// The real modal dialogs. The font dialog offers face, style and size only.
class QtDialogs final : public DialogPort {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QColor> chooseColour(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial, FontSizes sizes) override;
    bool confirm(const QString& title, const QString& text) override;
    void inform(const QString& title, const QString& text) override;

private:
    QWidget* owner() const;
    QWidget* m_parent;
};

} // namespace talvir::gui
