// The Debian package as a user's machine gets it: made by cpack from this
// build, unpacked with dpkg -x into a temporary root, and checked with the
// validators that menus and software centres apply.  The unpacked programs
// run against the system's libraries and thesauri, without a display.
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "version.h"

namespace {

// Outcome of one command. out and err hold its output once it has finished; when it did not start
// or timed out, err holds the reason instead and out stays empty.
struct Run
{
    int status = -1; // -1: did not start, crashed or timed out
    QString out;
    QString err;
};

// A run of a command with a bounded wait; the environment has no display,
// a C.UTF-8 locale and per-user folders of its own.
Run runCommand(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    // Static, so every command of the test run shares one temporary home, made on first use.
    static const QString home = testenv::makeTempDir();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the display variables gone the GUI program finds no display, which the last test needs;
    // LANGUAGE is dropped so it cannot override LC_ALL for translated messages.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    // A fixed page width, so man lays out pages the same on any terminal, and the indents the
    // regular expressions below expect stay put.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // Ten seconds to start, apart from the run's own timeout.
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        // Killed and reaped so no process outlives the test; its partial output is dropped.
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not finish within %2 s").arg(program).arg(timeoutMs / 1000);
        return r;
    }
    // A crash counts as -1 like a failed start, so checks for 0 or 1 reject it.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Status, then standard output and standard error, for failure messages.
QString describe(const Run &r) { return QStringLiteral("status %1\n%2%3").arg(r.status).arg(r.out, r.err); }

// Package names of a Depends-style field, without versions or alternatives' bars.
QStringList packageNames(const QString &field)
{
    // For "libc6 (>= 2.34), foo | bar" the split on commas and bars gives "libc6 (>= 2.34)", " foo
    // " and " bar"; cutting at '(' and trimming yields libc6, foo and bar, so each alternative
    // counts as a name of its own.
    QStringList names;
    static const QRegularExpression separators(QStringLiteral("[,|]"));
    for (const QString &item : field.split(separators, Qt::SkipEmptyParts))
        names << item.section(QLatin1Char('('), 0, 0).trimmed();
    return names;
}

// Keys of the [Desktop Entry] group of a desktop file.
QMap<QString, QString> desktopEntry(const QString &path)
{
    // An unreadable file gives an empty map. Lines before any group header or inside other groups
    // are skipped, as are comments. A value is everything after the first '=', untrimmed, so
    // "Exec=prog %F" gives "prog %F"; a repeated key keeps its last value, and localized keys such
    // as Name[de] are kept as keys of their own.
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inEntry = false;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

} // namespace

class TestDebianPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fileNameCarriesVersionAndArchitecture();
    void controlFields_data();
    void controlFields();
    void languagePackagesAreOffered();
    void iconsAtTheirSizes_data();
    void iconsAtTheirSizes();
    void menuEntryValidatesAndStartsAnInstalledProgram();
    void metainfoValidatesAndDescribesThePackage();
    void everyProgramHasAManualPage();
    void manualPagesRender_data();
    void manualPagesRender();
    void wordsManualCoversEveryOption();
    void unpackedWordsFindsTheSystemThesaurus();
    void unpackedConverterRunsWithoutDisplay();
    void unpackedProgramLoadsAndAsksForADisplay();

private:
    // Path below the unpacked usr folder; meaningful only after initTestCase has set m_root.
    QString usr(const QString &relative) const { return m_root + QStringLiteral("/usr/") + relative; }
    QString m_package; // the .deb file
    QString m_root;    // where it is unpacked
};

// Builds and unpacks the package once for all tests; if a check here fails, QtTest runs none of
// the other tests.
void TestDebianPackage::initTestCase()
{
    const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
    QVERIFY2(!cpack.isEmpty(), "cpack (from cmake) is not installed");
    const QString config = QStringLiteral(IB_BINARY_DIR "/CPackConfig.cmake");
    QVERIFY2(QFileInfo::exists(config), qPrintable(config + " is missing: configure the build first"));

    // cpack installs the build into a staging folder below -B, so the
    // package is made from what is built now, and nothing lands in the build.
    const QString out = testenv::makeTempDir();
    // Up to four minutes, since packaging installs the whole build first.
    const Run made = runCommand(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                        config, QStringLiteral("-B"), out},
                                240000);
    QVERIFY2(made.status == 0, qPrintable(describe(made)));
    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package in the fresh folder, so m_package names it without doubt.
    QVERIFY2(debs.size() == 1, qPrintable(describe(made)));
    m_package = out + QLatin1Char('/') + debs.first();

    m_root = testenv::makeTempDir();
    // dpkg-deb -x extracts only the data files, running no maintainer scripts and touching no
    // system state.
    const Run unpacked = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root});
    QVERIFY2(unpacked.status == 0, qPrintable(describe(unpacked)));
}

void TestDebianPackage::fileNameCarriesVersionAndArchitecture()
{
    // The architecture dpkg reports for this machine, such as amd64.
    const Run arch = runCommand(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(arch.status, 0);
    // The name must be the package name, the build's version string and that architecture joined
    // by underscores.
    QCOMPARE(QFileInfo(m_package).fileName(),
             QStringLiteral("ideaburst_%1_%2.deb").arg(QStringLiteral(IDEABURST_VERSION_STRING), arch.out.trimmed()));
}

void TestDebianPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("package");
    // Found by dpkg-shlibdeps in the programs' libraries: a change in how
    // they link shows here, not on a user's machine.
    QTest::newRow("Qt widgets") << "Depends" << "libqt6widgets6";
    QTest::newRow("Qt printing") << "Depends" << "libqt6printsupport6";
    QTest::newRow("Hunspell") << "Depends" << "libhunspell-1.7-0";
    QTest::newRow("libcurl") << "Depends" << "libcurl4";
    // Data that no library names.
    QTest::newRow("English thesaurus") << "Recommends" << "mythes-en-us";
    QTest::newRow("English dictionary") << "Recommends" << "hunspell-en-us";
    QTest::newRow("offline translator") << "Recommends" << "apertium-eng-spa";
    QTest::newRow("pronouncing dictionary") << "Recommends" << "festlex-cmu";
    QTest::newRow("German thesaurus") << "Suggests" << "mythes-de";
    QTest::newRow("Italian dictionary") << "Suggests" << "hunspell-it";
    QTest::newRow("English meanings") << "Recommends" << "dict-wn";
    QTest::newRow("English senses and base forms") << "Recommends" << "wordnet-base";
    QTest::newRow("more English meanings") << "Suggests" << "dict-gcide";
    QTest::newRow("English-German translation") << "Suggests" << "dict-freedict-eng-deu";
    QTest::newRow("German-English translation") << "Suggests" << "dict-freedict-deu-eng";
}

// The package must appear in the named relation field and be absent from the two other relation
// fields.
void TestDebianPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, package);
    const Run fields = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, field});
    QVERIFY2(fields.status == 0, qPrintable(describe(fields)));
    QVERIFY2(packageNames(fields.out).contains(package), qPrintable(field + QStringLiteral(": ") + fields.out));
    // Each package in one relation field only; apt would otherwise treat a
    // recommended language as required or the other way round.
    for (const QString &other : {QStringLiteral("Depends"), QStringLiteral("Recommends"), QStringLiteral("Suggests")}) {
        if (other == field)
            continue;
        const Run o = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, other});
        QVERIFY2(!packageNames(o.out).contains(package), qPrintable(package + QStringLiteral(" also in ") + other));
    }
}

// Every thesaurus and dictionary package of the thesaurus-language table is
// recommended or suggested, and no other one is: a language of the list is
// one apt can offer, and a renamed package shows here.
void TestDebianPackage::languagePackagesAreOffered()
{
    // A package named by both the thesaurus and the dictionary lists counts once.
    QStringList table = langs::debianThesaurusPackages() + langs::debianDictionaryPackages();
    table.removeDuplicates();
    QStringList offered;
    for (const QString &field : {QStringLiteral("Recommends"), QStringLiteral("Suggests")}) {
        const Run r = runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, field});
        QVERIFY2(r.status == 0, qPrintable(describe(r)));
        // Only these three prefixes are compared, so other recommended data such as dict-wn is
        // never counted as stray.
        static const QRegularExpression language(QStringLiteral("^(mythes|hunspell|myspell)-"));
        for (const QString &name : packageNames(r.out))
            if (language.match(name).hasMatch())
                offered << name;
    }
    QStringList missing, stray;
    for (const QString &p : std::as_const(table))
        if (!offered.contains(p))
            missing << p;
    for (const QString &p : std::as_const(offered))
        if (!table.contains(p))
            stray << p;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not offered: ") + missing.join(QLatin1Char(' '))));
    QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("not in the table: ") + stray.join(QLatin1Char(' '))));
    // Sets equal in both directions could still hide a name offered twice, in two fields or twice
    // in one; since the table has no duplicates, equal sizes rule that out.
    QCOMPARE(offered.size(), table.size()); // each once
}

void TestDebianPackage::iconsAtTheirSizes_data()
{
    QTest::addColumn<int>("size");
    // Rows named like "16x16".
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestDebianPackage::iconsAtTheirSizes()
{
    QFETCH(int, size);
    const QString icon = usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/ideaburst.png").arg(size));
    QImageReader reader(icon);
    QVERIFY2(reader.canRead(), qPrintable(icon + QStringLiteral(": ") + reader.errorString()));
    QCOMPARE(QString::fromLatin1(reader.format()), QStringLiteral("png"));
    // Each size has its own file at exactly that size, not one image reused for every folder.
    QCOMPARE(reader.size(), QSize(size, size));
    // Scaled from the real icon, not an empty square.
    const QImage image = reader.read();
    // For size 48 this reads pixel (24, 24), which must not be fully transparent.
    const QColor middle = image.pixelColor(size / 2, size / 2);
    QVERIFY(middle.alpha() > 0);
}

void TestDebianPackage::menuEntryValidatesAndStartsAnInstalledProgram()
{
    const QString entry = usr(QStringLiteral("share/applications/ideaburst.desktop"));
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
    const Run check = runCommand(QStringLiteral("desktop-file-validate"), {entry});
    // The validator must also print nothing, so hints and warnings fail the test just as errors
    // do.
    QVERIFY2(check.status == 0 && check.out.isEmpty() && check.err.isEmpty(), qPrintable(describe(check)));

    const QMap<QString, QString> keys = desktopEntry(entry);
    // "prog %F" gives "prog"; the command must be a bare name, with no folder, of a file installed
    // executable in usr/bin.
    const QString command = keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!command.isEmpty() && !command.contains(QLatin1Char('/')), qPrintable(keys.value(QStringLiteral("Exec"))));
    QVERIFY2(QFileInfo(usr(QStringLiteral("bin/") + command)).isExecutable(), qPrintable(command));
    // Icon holds a theme name, looked up here in the 48x48 folder.
    QVERIFY(QFileInfo::exists(
        usr(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(keys.value(QStringLiteral("Icon"))))));
}

void TestDebianPackage::metainfoValidatesAndDescribesThePackage()
{
    const QStringList files =
        QDir(usr(QStringLiteral("share/metainfo"))).entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
    // Exactly one metainfo file is installed.
    QCOMPARE(files.size(), 1);
    const QString path = usr(QStringLiteral("share/metainfo/") + files.first());
    const Run check =
        runCommand(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    QVERIFY2(check.status == 0, qPrintable(describe(check)));
    // Any output line starting "E: " or "W: " fails the test even when the exit status is 0.
    static const QRegularExpression complaint(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
    QVERIFY2(!complaint.match(check.out + check.err).hasMatch(), qPrintable(describe(check)));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&f));
    const QDomElement component = doc.documentElement();
    const QString id = component.firstChildElement(QStringLiteral("id")).text();
    // The file name must be the component id plus ".metainfo.xml".
    QCOMPARE(files.first(), id + QStringLiteral(".metainfo.xml"));
    const QString launchable = component.firstChildElement(QStringLiteral("launchable")).text();
    QVERIFY2(QFileInfo::exists(usr(QStringLiteral("share/applications/") + launchable)), qPrintable(launchable));
    // The description's first paragraph must hold text, not only blanks.
    QVERIFY(!component.firstChildElement(QStringLiteral("description")).firstChildElement(QStringLiteral("p")).text().trimmed().isEmpty());
    const QString image = component.firstChildElement(QStringLiteral("screenshots"))
                              .firstChildElement(QStringLiteral("screenshot"))
                              .firstChildElement(QStringLiteral("image"))
                              .text();
    // The screenshot address must use https and end in .png.
    QVERIFY2(image.startsWith(QLatin1String("https://")) && image.endsWith(QLatin1String(".png")), qPrintable(image));
    // The commands it names are the ones the package installs.
    QStringList named;
    for (QDomElement b = component.firstChildElement(QStringLiteral("provides")).firstChildElement(QStringLiteral("binary"));
         !b.isNull(); b = b.nextSiblingElement(QStringLiteral("binary")))
        named << b.text();
    named.sort();
    // Both lists sorted by name, so the binaries the metainfo names must be exactly the files in
    // usr/bin, no more and no fewer.
    QCOMPARE(named, QDir(usr(QStringLiteral("bin"))).entryList(QDir::Files, QDir::Name));
}

void TestDebianPackage::everyProgramHasAManualPage()
{
    const QStringList programs = QDir(usr(QStringLiteral("bin"))).entryList(QDir::Files);
    QVERIFY(programs.contains(QStringLiteral("ideaburst")));
    QVERIFY(programs.contains(QStringLiteral("ideaburst-words")));
    QVERIFY(programs.contains(QStringLiteral("ideaburst-rtf")));
    // Any other program installed in usr/bin also needs a gzipped section 1 page.
    for (const QString &program : programs)
        QVERIFY2(QFileInfo::exists(usr(QStringLiteral("share/man/man1/%1.1.gz").arg(program))), qPrintable(program));
}

void TestDebianPackage::manualPagesRender_data()
{
    QTest::addColumn<QString>("program");
    for (const char *program : {"ideaburst", "ideaburst-words", "ideaburst-rtf"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

void TestDebianPackage::manualPagesRender()
{
    QFETCH(QString, program);
    const QString page = usr(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
    // --warnings turns on the formatter's warnings; -l reads the given file rather than searching
    // the manual path.
    const Run shown = runCommand(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
    // groff's warnings (unknown macros, bad escapes, lines it cannot fit)
    // go to standard error.
    QVERIFY2(shown.status == 0 && shown.err.isEmpty(), qPrintable(describe(shown)));
    // man heads the page with the name in capitals and the section, so ideaburst-words must start
    // "IDEABURST-WORDS(1)".
    QVERIFY2(shown.out.startsWith(program.toUpper() + QStringLiteral("(1)")), qPrintable(shown.out.left(200)));
    // Each heading must stand on a line of its own at the left margin.
    for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"})
        QVERIFY2(shown.out.contains(QLatin1Char('\n') + QString::fromLatin1(section) + QLatin1Char('\n')), section);
    // The NAME line, which whatis and apropos read.
    const QRegularExpression nameLine(QStringLiteral("\nNAME\n {7}%1 +- +\\w").arg(QRegularExpression::escape(program)));
    // A seven-space indent, the name, a dash and then a word: the form the NAME line must take.
    QVERIFY2(nameLine.match(shown.out).hasMatch(), qPrintable(shown.out.left(400)));
}

void TestDebianPackage::wordsManualCoversEveryOption()
{
    const Run help = runCommand(usr(QStringLiteral("bin/ideaburst-words")), {QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Long options not preceded by a word character or a hyphen: "--help" counts, while "x--y"
    // does not, nor does "---a", whose inner "--" follows a hyphen.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QStringList options;
    for (auto it = option.globalMatch(help.out); it.hasNext();)
        options << it.next().captured();
    options.removeDuplicates();
    // At least eight distinct options, so a help text that is missing or cut short fails here
    // rather than passing an empty loop.
    QVERIFY2(options.size() >= 8, qPrintable(help.out));

    const Run shown = runCommand(QStringLiteral("man"), {QStringLiteral("-l"),
                                                         usr(QStringLiteral("share/man/man1/ideaburst-words.1.gz"))});
    QCOMPARE(shown.status, 0);
    // Each option heads an entry of its own in OPTIONS ("-h, --help" for
    // the two spellings of one).
    for (const QString &o : std::as_const(options)) {
        // An entry must start a line at man's seven-space tag indent, optionally after a
        // one-letter short form and a comma, and the option must end there, so a search for --lang
        // does not match "--language".
        const QRegularExpression entry(
            QStringLiteral("\n {7}(?:-\\w, )?%1(?![\\w-])").arg(QRegularExpression::escape(o)));
        QVERIFY2(entry.match(shown.out).hasMatch(), qPrintable(o + QStringLiteral(" has no entry in the manual")));
    }
}

void TestDebianPackage::unpackedWordsFindsTheSystemThesaurus()
{
    const QStringList args = {QStringLiteral("--language"), QStringLiteral("English US [en]"), QStringLiteral("house")};
    const Run unpacked = runCommand(usr(QStringLiteral("bin/ideaburst-words")), args);
    QVERIFY2(unpacked.status == 0 && unpacked.err.isEmpty(), qPrintable(describe(unpacked)));
    const QStringList lines = unpacked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line must be the looked-up word indented by two spaces, with more than three lines
    // in all.
    QVERIFY2(lines.size() > 3 && lines.first() == QLatin1String("  house"), qPrintable(unpacked.out));
    // The packaged (stripped) program answers as the one just built.
    const Run built = runCommand(QStringLiteral(IB_BINARY_DIR "/ideaburst-words"), args);
    // Standard output must match exactly, not just in shape.
    QCOMPARE(unpacked.out, built.out);
}

void TestDebianPackage::unpackedConverterRunsWithoutDisplay()
{
    const QString out = testenv::makeTempDir() + QStringLiteral("/lists.txt");
    // Converted into a fresh temporary folder; the built converter writes beside it under another
    // name, and the two files are compared.
    const Run converted = runCommand(usr(QStringLiteral("bin/ideaburst-rtf")),
                                     {testenv::dataDir() + QStringLiteral("/rtf/lists_word.rtf"), out});
    QVERIFY2(converted.status == 0 && converted.err.isEmpty(), qPrintable(describe(converted)));
    const Run built = runCommand(QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf"),
                                 {testenv::dataDir() + QStringLiteral("/rtf/lists_word.rtf"), out + QStringLiteral(".built.txt")});
    QCOMPARE(built.status, 0);
    QFile a(out), b(out + QStringLiteral(".built.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray text = a.readAll();
    // The text must hold more than blanks, so two empty outputs cannot pass as equal.
    QVERIFY(!text.trimmed().isEmpty());
    QCOMPARE(text, b.readAll());
}

void TestDebianPackage::unpackedProgramLoadsAndAsksForADisplay()
{
    // Without a display the program says so and stops; that it gets this far
    // shows every library it needs is found on the system.
    const Run started = runCommand(usr(QStringLiteral("bin/ideaburst")), {});
    // Status 1 with the no-display message on standard error; a crash would give -1 here instead.
    QCOMPARE(started.status, 1);
    QVERIFY2(started.err.startsWith(QLatin1String("ideaburst: no display found")), qPrintable(started.err));
}

// The test itself needs no display, just as runCommand removes one from the programs it starts.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
