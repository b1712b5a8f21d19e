// icon_sizes SOURCE.png OUTPUT_ROOT SIZE...
//
// Writes OUTPUT_ROOT/<size>x<size>/apps/<name of SOURCE> for every SIZE,
// scaled from the one large program icon when building, so the menu and the
// task bar get an icon drawn at their size instead of shrinking the large one
// on every start.  A size equal to the source's is copied unchanged.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: icon_sizes SOURCE.png OUTPUT_ROOT SIZE...\n", stderr);
        return 2;
    }
    const QImage source(args.at(1));
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "icon_sizes: \"%s\" is not a readable square image\n", qPrintable(args.at(1)));
        return 1;
    }
    const QString name = QFileInfo(args.at(1)).fileName();
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "icon_sizes: \"%s\" is not a size in pixels\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        const QString target = folder + QLatin1Char('/') + name;
        const QImage scaled = size == source.width()
                                  ? source
                                  : source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(target, "PNG")) {
            std::fprintf(stderr, "icon_sizes: cannot write \"%s\"\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
