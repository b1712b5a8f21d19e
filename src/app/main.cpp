#include "app/program_paths.h"
#include "app/ui/application.h"

#include <QLabel>

int main(int argc, char **argv)
{
    IdeaburstApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Ideaburst"));
    placeholder.show();
    return app.exec();
}
