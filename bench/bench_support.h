#pragma once
// What the benchmarks share: a median, one run of another program as a
// whole process (wall and CPU time), and the WordPad-like test document.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace benchsupport {

// The monotonic clock in milliseconds: the same clock in a parent and the
// children it starts, so their moments can be compared.
inline double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Run
{
    double wallMs = -1;
    double cpuMs = -1;   // user + system time of the child
    int exitStatus = -1; // -1: it did not exit normally
};

// Runs `command` (looked up on PATH when it has no slash) once, its
// standard output into `standardOutput` (made or emptied); any exit status
// counts (wn's status is the number of its answers, not a verdict), a
// crash leaves the figures at -1.
inline Run runOnce(const QStringList &command, const QByteArray &standardOutput = "/dev/null")
{
    std::vector<QByteArray> bytes;
    for (const QString &a : command)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, standardOutput.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = -1;
    Run r;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            clock_gettime(CLOCK_MONOTONIC, &t1);
            r.wallMs = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
            r.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                      + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            r.exitStatus = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

// The WordPad-like document bench_rtf loads and saves: fonts, colours,
// bullets, spacing and mixed formatting, with accented, Cyrillic and
// Chinese words.
inline QByteArray wordPadDocument(qsizetype bytes)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fcharset0 Arial;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
                     "\\viewkind4\\uc1\r\n";
    static const char *words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "caf\\'e9", "na\\'efve",
                                  "\\u1055?\\u1088?\\u1080?", "\\u20013?\\u25991?", "writing", "idea", "burst"};
    int n = 0;
    while (out.size() < bytes) {
        ++n;
        if (n % 10 == 0)
            out += "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 ";
        else if (n % 10 == 1)
            out += "\\pard\\sa200\\sl276\\slmult1 ";
        else if (n % 7 == 0)
            out += "\\pard\\qc\\sl360\\slmult1 ";
        out += "\\f0\\fs22 ";
        for (int w = 0; w < 40; ++w) {
            const char *word = words[(n * 7 + w * 3) % 12];
            switch ((n + w) % 9) {
            case 0: out += "\\b "; out += word; out += "\\b0 "; break;
            case 1: out += "\\i "; out += word; out += "\\i0 "; break;
            case 2: out += "\\cf1 "; out += word; out += "\\cf0 "; break;
            case 3: out += "\\f2\\fs28 "; out += word; out += "\\f0\\fs22 "; break;
            case 4: out += "\\ul "; out += word; out += "\\ulnone "; break;
            default: out += word; out += ' '; break;
            }
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace benchsupport
