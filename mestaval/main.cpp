#include "opn.h"

#include "platform/guard.h"
#include "platform/startup.h"

#include <memory>

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    std::unique_ptr<TForm1> Form1;
    return platform::runMainWindow([&] {
        Form1 = std::make_unique<TForm1>();
        return Form1.get();
    });
}
