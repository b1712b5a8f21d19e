// How soon the program's window is on an X screen, against FocusWriter's:
// each run starts the program in a fresh home folder on a private Xvfb
// screen and polls the screen (every half millisecond) for a mapped window
// of that process.  Pairs alternate so both programs see the same machine;
// the ratio of the medians is the figure.
//
//   bench_window_start [pairs]      (default 9 pairs)
//
// Needs Xvfb and FocusWriter; without either it says so and measures
// nothing.  Built without the X client library it says that instead.
#include "bench_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef IB_HAVE_XCB
#include <xcb/xcb.h>
#endif

extern char **environ;

namespace {

using benchsupport::nowMs;

using benchsupport::median;

pid_t spawn(const std::vector<std::string> &command, const std::vector<std::string> &extraEnvironment)
{
    std::vector<std::string> environment(extraEnvironment);
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        const bool overridden = std::any_of(extraEnvironment.begin(), extraEnvironment.end(), [&](const std::string &x) {
            return x.compare(0, key.size() + 1, key + '=') == 0;
        });
        if (!overridden)
            environment.push_back(entry);
    }
    std::vector<char *> argv, envp;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

#ifdef IB_HAVE_XCB
// The X screen the runs are shown on: polls it for a mapped top-level
// window that names the given process as its owner (_NET_WM_PID).
class Screen
{
public:
    explicit Screen(const std::string &display)
    {
        for (int tries = 0; tries < 400 && (!m_connection || xcb_connection_has_error(m_connection)); ++tries) {
            if (m_connection)
                xcb_disconnect(m_connection);
            m_connection = xcb_connect(display.c_str(), nullptr);
            if (xcb_connection_has_error(m_connection))
                usleep(10000); // the server is still starting
        }
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            free(atom);
        }
    }
    ~Screen()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    bool isOpen() const { return m_connection && !xcb_connection_has_error(m_connection) && m_pidAtom; }

    bool showsWindowOf(pid_t pid)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return false;
        bool found = false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0, n = xcb_query_tree_children_length(tree); i < n && !found; ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, children[i], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            if (property && xcb_get_property_value_length(property) == 4)
                found = *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid);
            free(property);
        }
        free(tree);
        return found;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// The processor time all threads of a process have had so far, in ms: on a
// busy machine a steadier figure than the time on the clock.
double processorMs(pid_t pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

struct Start
{
    double clockMs = 0;
    double processorMs = 0;
};

// From spawning `program` to its first mapped window: the time on the clock
// and the processor time it took, or nothing when it shows none within 20 s.
std::optional<Start> timeToWindow(Screen &screen, const std::string &display, const std::string &program)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const std::string h = home.path().toStdString();
    const double started = nowMs();
    const pid_t pid = spawn({program}, {"DISPLAY=" + display, "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config",
                                        "XDG_DATA_HOME=" + h + "/data", "XDG_CACHE_HOME=" + h + "/cache",
                                        "QT_QPA_PLATFORM=xcb"});
    if (pid < 0)
        return std::nullopt;
    std::optional<Start> shown;
    while (nowMs() - started < 20000) {
        if (screen.showsWindowOf(pid)) {
            shown = Start{nowMs() - started, processorMs(pid)};
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return std::nullopt; // ended without a window
        usleep(500);
    }
    stop(pid);
    return shown;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
#ifndef IB_HAVE_XCB
    (void)pairs;
    std::printf("window start: skipped (built without the X client library, libxcb1-dev)\n");
    return 0;
#else
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("focuswriter"));
    if (xvfb.isEmpty() || peer.isEmpty()) {
        std::printf("window start: skipped (%s missing: apt-get install %s)\n", xvfb.isEmpty() ? "Xvfb" : "FocusWriter",
                    xvfb.isEmpty() ? "xvfb" : "focuswriter");
        return 0;
    }
    const std::string program = std::string(IB_BINARY_DIR) + "/ideaburst";
    // A display number no one else is likely to hold.
    const std::string display = ":" + std::to_string(300 + getpid() % 300);
    const pid_t server = spawn({xvfb.toStdString(), display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"}, {});
    if (server < 0) {
        std::printf("window start: skipped (Xvfb did not start)\n");
        return 0;
    }
    int result = 0;
    {
        Screen screen(display);
        if (!screen.isOpen()) {
            std::printf("window start: skipped (no connection to the Xvfb screen %s)\n", display.c_str());
        } else {
            std::vector<double> ours, theirs, oursCpu, theirsCpu;
            timeToWindow(screen, display, program); // warms the file cache for both
            timeToWindow(screen, display, peer.toStdString());
            for (int i = 0; i < pairs; ++i) {
                if (const auto t = timeToWindow(screen, display, program)) {
                    ours.push_back(t->clockMs);
                    oursCpu.push_back(t->processorMs);
                }
                if (const auto t = timeToWindow(screen, display, peer.toStdString())) {
                    theirs.push_back(t->clockMs);
                    theirsCpu.push_back(t->processorMs);
                }
            }
            if (ours.empty() || theirs.empty()) {
                std::printf("window start: no window shown (%zu of ours, %zu of FocusWriter's)\n", ours.size(),
                            theirs.size());
                result = 1;
            } else {
                const double a = median(ours), b = median(theirs);
                std::printf("window start: %.1f ms, FocusWriter %.1f ms: %.2fx (medians of %zu and %zu runs, goal <= "
                            "0.6x)\n",
                            a, b, a / b, ours.size(), theirs.size());
                const double c = median(oursCpu), d = median(theirsCpu);
                std::printf("window start, processor time: %.1f ms, FocusWriter %.1f ms: %.2fx\n", c, d, c / d);
            }
        }
    }
    stop(server);
    return result;
#endif
}
