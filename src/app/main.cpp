#include "app/program_paths.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    IdeaburstApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ideaburst"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ideaburst"));

    const ProgramPaths paths = ProgramPaths::fromApplication();
    TForm1 window(paths);
    window.show();
    return app.exec();
}
