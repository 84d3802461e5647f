#include "qtplatform/DialogPort.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

namespace talvir::gui {

namespace {

// The size column of Qt's font dialog: the one editable line (it has a number validator)
// and the list whose entries are all numbers.
void fixSize(QFontDialog& dialog)
{
    for (auto* edit : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<const QIntValidator*>(edit->validator()) || !edit->isReadOnly())
            edit->setEnabled(false);
    for (auto* list : dialog.findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        if (!model || model->rowCount() == 0)
            continue;
        bool numbers = true;
        for (int r = 0; r < model->rowCount() && numbers; ++r)
            model->index(r, 0).data().toString().toInt(&numbers);
        if (numbers)
            list->setEnabled(false);
    }
}

} // namespace

std::optional<QColor> QtDialogs::chooseColour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, owner());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial, FontSizes sizes)
{
    // A classic face the system lacks is shown as the face that stands in for it, so the
    // dialog opens on a face of its list with the style and size it was given.
    QFont shown = initial;
    shown.setFamily(QFontInfo(initial).family());
    if (sizes.only > 0)
        shown.setPointSize(sizes.only);
    QFontDialog dialog(shown, owner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // No underline or strike-out: their check boxes and the group that holds them go.
    for (auto* box : dialog.findChildren<QCheckBox*>()) {
        box->setChecked(false);
        box->hide();
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
            group->hide();
    }
    // A dialog limited to one size shows that size and offers no other.
    if (sizes.only > 0)
        fixSize(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont chosen = dialog.selectedFont();
    if (sizes.only > 0)
        chosen.setPointSize(sizes.only);
    return chosen;
}

QWidget* QtDialogs::owner() const
{
    // Over the window the user is working in (the list of what was learned, say), so that
    // window stays in front and gets the focus back; else over the program's main window.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_parent;
}

bool QtDialogs::confirm(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner());
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtDialogs::inform(const QString& title, const QString& text)
{
    QMessageBox::information(owner(), title, text);
}

} // namespace talvir::gui
