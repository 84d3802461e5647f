#pragma once

#include "common/ErrorReporter.h"

#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace talvir::gui {

// The one reporter of a program: a modal error box, and the same words on standard error.
class MessageBoxReporter final : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : m_parent(parent) {}
    void report(const std::string& message) override;
    // The detail (the system's reason, what is wrong with a file) is the box's detailed text.
    void reportWithDetail(const std::string& message, const std::string& detail) override;
    void setParent(QWidget* parent) { m_parent = parent; }

    // The box as report() shows it, not yet shown (Windows-1251 texts).
    static std::unique_ptr<QMessageBox> errorBox(QWidget* parent, const std::string& message,
                                                 const std::string& detail);

private:
    QWidget* m_parent;
};

} // namespace talvir::gui
