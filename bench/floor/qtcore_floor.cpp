// The least a program built on QtCore costs to start: the bench of
// ideaburst-words runs it beside the tool, so that the part of the tool's
// time that no lookup can remove is known.
//   qtcore_floor          QtCore loaded, a line printed
//   qtcore_floor app      the same with a QCoreApplication
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "app") == 0) {
        QCoreApplication app(argc, argv);
        std::puts(qPrintable(QCoreApplication::applicationName()));
        return 0;
    }
    std::puts(qPrintable(QString::fromLatin1(argv[0]).toUpper()));
    return 0;
}
