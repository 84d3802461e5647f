/*
 * A free-text spin box whose value is derived from its text by the spin rules at every read; the
 * text itself is never rewritten to a number. setValue limits the number and then writes it as
 * text, and stepping reads, adds and writes. Each arrow is enabled only while the derived value
 * can still move that way.
 */
#include "talvir/gui/SpinEdit.h"

#include "qtplatform/QtText.h"
#include "talvir/pacing/SpinRules.h"

#include <QLineEdit>

namespace talvir::gui {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    // Forwards every text change, including those made by setText and setValue, as textEdited.
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::textEdited);
}

int SpinEdit::value() const
{
    return spin::valueOf(fromQtLossy(text()));
}

void SpinEdit::setValue(int v)
{
    setText(QString::number(spin::limit(v)));
}

void SpinEdit::setText(const QString& text)
{
    lineEdit()->setText(text);
}

void SpinEdit::stepBy(int steps)
{
    // Stepping replaces the text: text that does not read as a number counts as 1, so one step up
    // writes "2".
    setValue(value() + steps);
}

QValidator::State SpinEdit::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    // Whatever lands in the field stays as typed; only what the code page cannot hold is
    // refused.
    return fromQt(input) ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < spin::kMaximum)
        enabled |= StepUpEnabled;
    if (value() > spin::kMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace talvir::gui
