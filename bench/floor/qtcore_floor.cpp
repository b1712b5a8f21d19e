// The least a program built on QtCore costs to start: the bench of
// ideaburst-words runs it beside the tool, so that the part of the tool's
// time that no lookup can remove is known.
//   qtcore_floor          QtCore loaded, a line printed
//   qtcore_floor app      the same with a QCoreApplication
//   qtcore_floor curl     the same with libcurl opened and set up as the
//                         rhyme service's first request does
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "app") == 0) {
        QCoreApplication app(argc, argv);
        std::puts(qPrintable(QCoreApplication::applicationName()));
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "curl") == 0) {
        void *curl = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
        using Init = int (*)(long);
        const auto init = curl ? reinterpret_cast<Init>(dlsym(curl, "curl_global_init")) : nullptr;
        if (!init || init(3 /* CURL_GLOBAL_DEFAULT */) != 0)
            return 1;
    }
    std::puts(qPrintable(QString::fromLatin1(argv[0]).toUpper()));
    return 0;
}
