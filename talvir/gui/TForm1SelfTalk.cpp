/*
 * Each command hands its work to m_selfTalk or ExternalFileSettings and copies the view it returns
 * into the widgets. The driver tick reads the editor's current path, timer choice and period
 * through editorFields, and is passed SpeakClick as the way to send a phrase.
 */
#include "talvir/gui/TForm1.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/gui/TForm2.h"
#include "talvir/pacing/ExternalFileSettings.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The main window's self-talk: the mode commands, the editor and the driver tick.
namespace talvir {
using gui::toQt;

SelfTalk::Fields TForm1::editorFields() const
{
    // Until the editor exists its fields hold their initial values.
    if (!Form2)
        return {"D:\\Txt.Dat", false, 1};
    return {gui::fromQtLossy(Form2->Edit1->text()), Form2->RB2->isChecked(),
            Form2->SpinEdit1->value()};
}

void TForm1::N38Click()
{
    const auto fields = ExternalFileSettings(m_ctx).open();
    // The main window stays disabled until the editor's leave enables it again.
    setEnabled(false);
    Form2->showWith(toQt(fields.path), fields.spin);
}

void TForm1::Cpu31Click()
{
    const auto view = m_selfTalk.switchToCpuCpu();
    setStatusPanel(2, toQt(view.statusText));
    CpuUser1->setChecked(view.cpuUserChecked);
    Cpu31->setChecked(view.cpu31Checked);
}

void TForm1::CpuUser1Click()
{
    const auto view = m_selfTalk.switchToCpuUser();
    if (view.emptyInput)
        Input->clear();
    setStatusPanel(2, toQt(view.statusText));
    CpuUser1->setChecked(view.cpuUserChecked);
    Cpu31->setChecked(view.cpu31Checked);
}

void TForm1::T6Timer()
{
    const auto result = m_selfTalk.tick(editorFields(), [this] { SpeakClick(); });
    Talk->setEnabled(result.talkEnabled);
}

} // namespace talvir
