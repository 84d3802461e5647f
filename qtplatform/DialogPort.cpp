#include "qtplatform/DialogPort.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <climits>
#include <cstdlib>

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

// The face's own name of the style that draws the font: the one with its slant and the
// nearest weight, the face the font is drawn with winning a tie. Qt's font dialog looks for
// a font's style among the names the face gives its styles, but names a font that has no
// style name in the program's language («Обычный», «Полужирный курсив»); finding none,
// it would open on the first style of the list, often "Bold Italic".
QString faceStyle(const QFont& font)
{
    const QString family = font.family();
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.contains(font.styleName()))
        return font.styleName();
    const QString drawnWith = QFontInfo(font).styleName();
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : styles) {
        const QFont face = QFontDatabase::font(family, style, font.pointSize());
        const int distance = (face.italic() != font.italic() ? 10000 : 0) +
                             2 * std::abs(face.weight() - font.weight()) +
                             (style == drawnWith ? 0 : 1);
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// No underline or strike-out: their check boxes and the group that holds them go. Hidden,
// the group leaves the sample's box only its own rows of the dialog's grid, where the
// sample line gets no height at all: the box keeps the height it had beside the group.
// The sample line is read-only, so it shows the font in an enabled control's colours
// where the size line is disabled too.
void hideEffects(QFontDialog& dialog)
{
    QGroupBox* effects = nullptr;
    for (auto* box : dialog.findChildren<QCheckBox*>()) {
        box->setChecked(false);
        box->hide();
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
            effects = group;
    }
    for (auto* edit : dialog.findChildren<QLineEdit*>()) {
        auto* sample = qobject_cast<QGroupBox*>(edit->parentWidget());
        if (!sample || sample == effects)
            continue;
        edit->setReadOnly(true);
        if (effects)
            sample->setMinimumHeight(sample->sizeHint().height() + effects->sizeHint().height());
    }
    if (effects)
        effects->hide();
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
    shown.setStyleName(faceStyle(shown));
    QFontDialog dialog(shown, owner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    hideEffects(dialog);
    // A dialog limited to one size shows that size and offers no other.
    if (sizes.only > 0)
        fixSize(dialog);
    const QFont opened = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont chosen = dialog.selectedFont();
    if (chosen == opened) {
        // Nothing touched: the font as it came, even where the face has no style of its
        // weight or slant and the dialog showed the nearest.
        chosen = initial;
        chosen.setUnderline(false);
        chosen.setStrikeOut(false);
    } else {
        // The face that stood in for a classic one keeps the classic name.
        if (chosen.family() == shown.family())
            chosen.setFamily(initial.family());
        // A font is kept as face, size, weight and slant; a style name would outlive a
        // later change of weight or slant.
        chosen.setStyleName(QString());
    }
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
