// Start-up time of the main window: from the moment the process is spawned
// to the window shown (creation and first-show steps done) and to its first
// frame painted, offline, on the offscreen platform.  The program re-runs
// itself as a child several times and prints the medians.
//
//   bench_startup [runs]      (default 9 runs)
#include "bench_support.h"
#include "base/program_paths.h"
#include "app/ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using benchsupport::nowMs;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Child: build the window as the program does, but offline and on a
// temporary program folder; print the monotonic clock at "shown" and at
// "painted".
int child(int argc, char **argv)
{
    const double entered = nowMs();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const ProgramPaths paths(dir.path() + QStringLiteral("/ideaburst"), dir.path() + QStringLiteral("/user"));
    MainWindowOptions options;
    int onlineChecks = 0;
    options.isOnline = [&onlineChecks] {
        ++onlineChecks;
        return false;
    };
    MainWindow window(paths, options);
    window.show();
    const double shown = nowMs();
    QCoreApplication::processEvents(); // first expose and paint
    window.repaint();
    const double painted = nowMs();
    std::printf("%.3f %.3f %.3f %d\n", entered, shown, painted, onlineChecks);
    std::fflush(stdout);
    return 0;
}

struct Run
{
    double toMain, toShown, toPainted;
};

bool runChild(const char *self, Run &run)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    char arg0[] = "bench_startup";
    char arg1[] = "--child";
    char *args[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    const double spawned = nowMs();
    const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return false;
    }
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double entered = 0, shown = 0, painted = 0;
    int checks = 0;
    if (std::sscanf(out.c_str(), "%lf %lf %lf %d", &entered, &shown, &painted, &checks) != 4)
        return false;
    run = {entered - spawned, shown - spawned, painted - spawned};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;

    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return 1;
    self[len] = 0;

    Run warm{};
    runChild(self, warm); // warms the file cache; not counted
    std::vector<double> toMain, toShown, toPainted;
    for (int i = 0; i < runs; ++i) {
        Run r{};
        if (!runChild(self, r)) {
            std::fprintf(stderr, "bench_startup: child run failed\n");
            return 1;
        }
        toMain.push_back(r.toMain);
        toShown.push_back(r.toShown);
        toPainted.push_back(r.toPainted);
    }
    const double shown = median(toShown);
    std::printf("startup (offline, offscreen, %d runs, medians)\n", runs);
    std::printf("  spawn -> main() entered      %8.1f ms\n", median(toMain));
    std::printf("  spawn -> main window shown   %8.1f ms\n", shown);
    std::printf("  spawn -> first frame painted %8.1f ms\n", median(toPainted));
    std::printf("  goal 500 ms: %s (shown/goal = %.2f)\n", shown < 500 ? "met" : "NOT met",
                shown / 500.0);
    return 0;
}
