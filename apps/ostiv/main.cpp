// ostiv: the sample host of the OstivShared library, as a command line tool and a small document
// browser. See ostiv --help.

#include "cli.h"
#include "ostivapplication.h"

namespace {
// Only the interactive browser needs a display; everything else, screenshots included, runs
// anywhere on the offscreen platform.
bool needsDisplay(int argc, char **argv)
{
    bool gui = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--screenshot" || argument.startsWith("--screenshot=") || argument == "--help"
            || argument == "-?")
            return false;
        gui = gui || argument == "gui";
    }
    return gui;
}
} // namespace

int main(int argc, char **argv)
{
    if (!needsDisplay(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    installMessageFilter();
    OstivApplication app(argc, argv);
    return runCommandLine(OstivApplication::arguments());
}
