// ostiv: the sample host of the OstivShared library, as a command line tool and a small document
// browser. See ostiv --help.

#include "cli.h"
#include "ostivapplication.h"

#include <cstdio>

namespace {
// Only the interactive browser needs a display; everything else, screenshots included, runs
// anywhere on the offscreen platform, whatever QT_QPA_PLATFORM the user's session exports.
bool needsDisplay(int argc, char **argv)
{
    bool gui = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--screenshot" || argument.startsWith("--screenshot=") || argument == "--help"
            || argument == "-?" || argument == "help")
            return false;
        gui = gui || argument == "gui";
    }
    return gui;
}

// Without a display Qt would abort; the browser says so in one line instead.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("wayland"))
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty() || platform.startsWith("xcb"))
        return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return true; // offscreen, vnc and the others need none
}
} // namespace

int main(int argc, char **argv)
{
    if (!needsDisplay(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!displayAvailable()) {
        std::fprintf(stderr,
                     "ostiv: gui needs a display, and there is none (DISPLAY is not set); ostiv gui "
                     "--screenshot FILE.png renders the window without one\n");
        return 1;
    }
    installMessageFilter();
    OstivApplication app(argc, argv);
    return runCommandLine(OstivApplication::arguments());
}
