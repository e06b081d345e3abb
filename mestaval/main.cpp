#include "opn.h"

#include "platform/guard.h"

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
