#include "base/program_paths.h"
#include "app/ui/main_window.h"

#include <QApplication>

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <csignal>

#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay()
{
    // With an explicit platform (offscreen, xcb, wayland, ...) Qt decides.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A display that cannot be reached ends Qt's start with a fatal message;
// say it in one line and leave with status 1 instead of aborting.
void startupMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ideaburst: cannot start the user interface: %s\n",
                     qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

std::atomic<bool> g_stopRequested{false};

void requestStop(int) { g_stopRequested = true; }

} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fputs("ideaburst: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }

    // Ctrl+C or a termination request at any moment of the start is only
    // noted here; once the window exists it closes the normal way, so the
    // settings and the window placement are kept as on any close.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // The application name also titles the message boxes.  No display name
    // is set: the desktop would append it to every window title ("... —
    // Ideaburst"), while each window sets its whole title itself (the tree
    // window shows its word, a writing box shows none).
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ideaburst"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ideaburst.png")));

    const ProgramPaths paths = ProgramPaths::fromApplication();
    // The main window is the last window: once its close is accepted it is
    // deleted, with every window it owns (writing boxes, tree windows), and
    // the program ends, whatever other windows are still open.  exit()
    // rather than quit(): quit() first asks every window to close, and the
    // closing dialog, shown without a cancel button, declines.
    MainWindowOptions options;
    // The pages on the hidden panel wait until the window is on screen.
    options.pagesAfterFirstPaint = true;
    QPointer<MainWindow> window = new MainWindow(paths, options);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, window, [window = window.data()] {
        if (g_stopRequested.exchange(false) && !window->close())
            return; // the close was refused or deferred; a new request may follow
    });
    stopPoll.start(200);
    window->show();
    const int status = app.exec();
    delete window; // still there when the loop ended some other way
    return status;
}
