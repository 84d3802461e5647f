#pragma once

#include "common/ErrorReporter.h"

class QWidget;

namespace talvir::gui {

// The one reporter of a program: a modal error box.
class MessageBoxReporter final : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : m_parent(parent) {}
    void report(const std::string& message) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent;
};

} // namespace talvir::gui
