#pragma once

#include <QAbstractSpinBox>

namespace talvir::gui {

// A spin edit whose text may hold anything: its value is the text read as a whole number
// within 1..36000, and any other text counts as 1. The arrows step within the range.
class SpinEdit final : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int value() const;
    void setValue(int value); // limited to the range
    void setText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void textEdited(); // any change of the text, typed or set

protected:
    StepEnabled stepEnabled() const override;
};

} // namespace talvir::gui
