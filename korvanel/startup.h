#pragma once
// Korvanel's start-up: title, help file, the main form, then the splash.

#include <QString>
#include <memory>

class TForm17;
class TForm18;

namespace platform {
class Application;
}

namespace korvanel {

inline const QString kTitle = QStringLiteral("Korvanel 1.0");

// The application help file: named, never opened, need not exist.
inline const QString kHelpFile = QStringLiteral("/usr/share/doc/korvanel/Korvanel Help.hlp");

// Where the help file name is kept on the application object.
inline constexpr char kHelpFileProperty[] = "helpFile";

struct Forms {
    std::unique_ptr<TForm17> Form17; // the main form, created first
    std::unique_ptr<TForm18> Form18; // the splash, shown by Form17's FormShow
    Forms();
    Forms(Forms &&) noexcept;
    Forms &operator=(Forms &&) noexcept;
    ~Forms();
};

// Everything between initialising the application object and the message
// loop: sets the title, assigns the help file, creates the main form and
// then the splash (whose timer runs from here on) and hands the splash to
// the main form.
Forms createForms(platform::Application &app);

// The whole program: application object, createForms, the message loop.
int run(int &argc, char **argv);

} // namespace korvanel
