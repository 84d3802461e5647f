#include "setup/gui/DialogPort.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>

namespace setup {

std::optional<QColor> QtDialogs::chooseColour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial)
{
    // A classic face the system lacks is shown as the face that stands in for it, so the
    // dialog opens on a face of its list with the style and size it was given.
    QFont shown = initial;
    shown.setFamily(QFontInfo(initial).family());
    QFontDialog dialog(shown, m_parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // No underline or strike-out: their check boxes and the group that holds them go.
    for (auto* box : dialog.findChildren<QCheckBox*>()) {
        box->setChecked(false);
        box->hide();
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
            group->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

} // namespace setup
