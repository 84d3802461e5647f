#include "talvir/gui/Program.h"

namespace talvir {

Program::Program(Services services)
    : form1(std::move(services)), form2(form1), form3(form1), form4(form1)
{
    form1.attachForms(&form2, &form3, &form4);
}

void Program::start()
{
    form1.show();
    form1.startTimers();
}

} // namespace talvir
