/*
 * Starts the application and runs TForm1 as its main form.
 */
#include "opn.h"

#include "platform/guard.h"
#include "platform/startup.h"

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    return platform::runMainForm<TForm1>();
}
