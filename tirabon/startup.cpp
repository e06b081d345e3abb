/*
 * Creates the application object, then runs the main form through the platform helper and returns
 * its status.
 */
#include "startup.h"

#include "gluc.h"

#include "platform/guard.h"
#include "platform/startup.h"

namespace tirabon {

int runMainForm()
{
    return platform::runMainForm<TForm1>();
}

int run(int &argc, char **argv)
{
    platform::Application app(argc, argv);
    return runMainForm();
}

} // namespace tirabon
