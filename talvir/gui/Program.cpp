#include "talvir/gui/Program.h"

#include "talvir/gui/WindowSystem.h"

namespace talvir {

Program::Program(Services services)
    : form1(std::move(services)), form2(form1), form3(form1), form4(form1)
{
    form1.attachForms(&form2, &form3, &form4);
    // The auxiliary windows act as modal ones by hand and are left through their own
    // commands: their caption bars hold no buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{&form2, &form3, &form4})
        gui::captionWithoutButtons(*w);
}

void Program::start()
{
    form1.show();
    form1.startTimers();
}

} // namespace talvir
