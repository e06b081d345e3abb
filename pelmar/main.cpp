#include "unit2.h"

#include "platform/guard.h"

// Assigned as the application's help file; nothing opens it (F1 does nothing,
// the help button opens its own file instead).
static const char *const kApplicationHelpFile = "/usr/share/doc/pelmar/Pelmar.hlp";

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    app.setProperty("helpFile", QString::fromLatin1(kApplicationHelpFile));
    // No application title: the task bar shows the program file's name.

    TForm2 form;
    form.show();
    return app.exec();
}
