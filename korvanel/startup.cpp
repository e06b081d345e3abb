#include "startup.h"

#include "intens.h"
#include "zas.h"

#include "platform/guard.h"
#include "platform/startup.h"

namespace korvanel {

Forms::Forms() = default;
Forms::Forms(Forms &&) noexcept = default;
Forms &Forms::operator=(Forms &&) noexcept = default;
Forms::~Forms()
{
    // The splash refers to no one; the main form refers to the splash.
    Form17.reset();
    Form18.reset();
}

Forms createForms(platform::Application &app)
{
    // Only the platform's title: a Qt display name would be appended to the
    // caption of every box ("Ошибка — Korvanel 1.0").
    app.setTitle(kTitle);
    app.setProperty(kHelpFileProperty, kHelpFile);

    Forms forms;
    forms.Form17 = std::make_unique<TForm17>();
    forms.Form18 = std::make_unique<TForm18>();
    forms.Form17->setSplash(forms.Form18.get());
    return forms;
}

int run(int &argc, char **argv)
{
    platform::Application app(argc, argv);
    Forms forms;
    // Showing the main form runs FormShow, which holds the splash up first.
    return platform::runMainWindow([&] {
        forms = createForms(app);
        return forms.Form17.get();
    });
}

} // namespace korvanel
