#include "online/ui/html_view.h"

#include "online/background_job.h"
#include "online/web_fetch.h"
#include "online/page_cache.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>

namespace {
HtmlView::LinkOpener &linkOpener()
{
    static HtmlView::LinkOpener opener;
    return opener;
}

// The pictures of a page are fetched like the page, each bounded in size,
// and all of them together in number, bytes and time.
constexpr int kMaxPictures = 32;
constexpr qsizetype kMaxPictureBytes = 2 * 1024 * 1024;
constexpr qsizetype kMaxPicturesBytes = 16 * 1024 * 1024;
constexpr qint64 kPicturesTimeMs = 10000;
// Larger pictures are not decoded (a small file may unpack to gigabytes).
constexpr int kMaxPictureSide = 4096;

QHash<QString, QByteArray> fetchPictures(const QString &html, const QUrl &base)
{
    QHash<QString, QByteArray> out;
    qsizetype total = 0;
    QElapsedTimer clock;
    clock.start();
    for (const QString &source : pages::pictureSources(html, kMaxPictures)) {
        const qint64 left = kPicturesTimeMs - clock.elapsed();
        if (left <= 0)
            break;
        const QUrl address = base.resolved(QUrl(source));
        const QString scheme = address.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            continue; // no local files, no other schemes
        const QString key = address.toString();
        if (out.contains(key))
            continue;
        http::Request request = webfetch::pageRequest(key);
        request.connectTimeoutMs = int(qMin<qint64>(request.connectTimeoutMs, left));
        request.totalTimeoutMs = int(qMin<qint64>(10000, left));
        request.maxBodyBytes = qMin(kMaxPictureBytes, kMaxPicturesBytes - total);
        if (request.maxBodyBytes <= 0)
            break;
        try {
            const http::Response reply = http::perform(request);
            if (webfetch::succeeded(reply) && !reply.body.isEmpty()) {
                total += reply.body.size();
                out.insert(key, reply.body);
            }
        } catch (...) {
            // a picture that cannot be had is left out
        }
    }
    return out;
}

QImage decodePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QUrl localBase(const QString &path)
{
    if (path.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + QFileInfo(path).path() + QLatin1Char('/'));
    if (path.startsWith(QLatin1String("qrc:/")))
        return QUrl(QStringLiteral("qrc") + QFileInfo(path.mid(3)).path() + QLatin1Char('/'));
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(path).resolved(QUrl(QStringLiteral(".")));
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/'));
}
} // namespace

HtmlView::HtmlView(QWidget *parent)
    : QTextBrowser(parent), m_jobs(std::make_unique<BackgroundJobs>(this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    applyPaperColours();
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::openLink);
}

QPalette HtmlView::paperPalette(const QPalette &around)
{
    // A page is drawn like paper whatever the appearance of the program:
    // pages set their own text colours against a white page, and what they
    // leave open (list bullets, plain text, links) must stay readable on it.
    QPalette p = around;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xEE));
        p.setColor(group, QPalette::LinkVisited, QColor(0x55, 0x1A, 0x8B));
        p.setColor(group, QPalette::Highlight, QColor(0x33, 0x99, 0xFF));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

void HtmlView::applyPaperColours()
{
    if (m_applyingPaper)
        return;
    m_applyingPaper = true;
    setPalette(paperPalette(palette()));
    m_applyingPaper = false;
}

void HtmlView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    // A change of appearance brings the program's colours; the page keeps
    // its paper colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyPaperColours();
}

HtmlView::~HtmlView()
{
    // Cut the line to any fetch still under way before the widget goes.
    m_jobs.reset();
}

const char *HtmlView::userAgent()
{
    return webfetch::kUserAgent;
}

void HtmlView::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void HtmlView::navigate(const QString &target)
{
    const quint64 generation = ++m_generation;
    m_address = target.trimmed();
    if (pages::isWebAddress(m_address)) {
        m_busy = true;
        const http::Request request = webfetch::pageRequest(m_address);
        const QUrl base(m_address);
        m_jobs->run(
            [request]() {
                Fetched result;
                try {
                    const http::Response reply = http::perform(request);
                    if (webfetch::succeeded(reply) && !reply.body.isEmpty()) {
                        result.html = pages::decodePage(reply.body, reply.contentType);
                        result.ok = !result.html.trimmed().isEmpty();
                    }
                    if (result.ok)
                        result.pictures = fetchPictures(result.html, QUrl(request.url));
                } catch (...) {
                    result.ok = false;
                }
                return result;
            },
            [this, generation, base](Fetched result) {
                if (generation != m_generation)
                    return; // a later navigation has taken over
                m_busy = false;
                if (result.ok) {
                    m_pictures = std::move(result.pictures);
                    showPage(result.html, base, true, true);
                    emit loadFinished(true);
                } else {
                    fail();
                    emit loadFinished(false);
                }
            });
        return;
    }

    m_busy = false;
    bool ok = false;
    const QString html = pages::readLocalPage(m_address, &ok);
    if (ok && !html.trimmed().isEmpty()) {
        showPage(html, localBase(m_address), true, false);
        finishLater(true);
    } else {
        fail();
        finishLater(false);
    }
}

void HtmlView::finishLater(bool ok)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, ok]() {
            if (generation == m_generation)
                emit loadFinished(ok);
        },
        Qt::QueuedConnection);
}

void HtmlView::fail()
{
    for (const QString &page : std::as_const(m_fallbacks)) {
        bool ok = false;
        const QString html = pages::readLocalPage(page, &ok);
        if (ok && !html.trimmed().isEmpty()) {
            showPage(html, localBase(page), false, false);
            return;
        }
    }
    m_source.clear();
    m_loadedOk = false;
    m_fromWeb = false;
    clear();
}

void HtmlView::showPage(const QString &html, const QUrl &base, bool ok, bool fromWeb)
{
    if (!fromWeb)
        m_pictures.clear();
    m_source = html;
    m_base = base;
    m_loadedOk = ok;
    m_fromWeb = fromWeb;
    document()->setBaseUrl(base);
    setHtml(html);
}

void HtmlView::setDocumentSource(const QString &html)
{
    m_source = html;
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    document()->setBaseUrl(m_base);
    setHtml(html);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(scroll);
}

bool HtmlView::saveSource(const QString &fileName, QString *error) const
{
    if (m_source.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("No page");
        return false;
    }
    if (!m_fromWeb || m_pictures.isEmpty())
        return pages::writeCacheCopy(fileName, pages::encodePage(m_source), error);

    // The pictures first, so the page never points at a picture not there.
    const QString folderName = pages::picturesFolderName(fileName);
    const QDir folder(QFileInfo(fileName).absoluteDir().filePath(folderName));
    QHash<QString, QString> local;
    QStringList kept;
    for (const QString &source : pages::pictureSources(m_source, kMaxPictures)) {
        const QString address = m_base.resolved(QUrl(source)).toString();
        const auto found = m_pictures.constFind(address);
        if (found == m_pictures.constEnd())
            continue;
        const QString name = pages::pictureFileName(address);
        if (!kept.contains(name) && !pages::writeCacheCopy(folder.filePath(name), found.value(), nullptr))
            continue;
        kept << name;
        local.insert(source, folderName + QLatin1Char('/') + name);
    }
    // Pictures of an earlier copy that the page no longer shows go.
    for (const QString &old : folder.entryList(QDir::Files))
        if (!kept.contains(old))
            QFile::remove(folder.filePath(old));
    return pages::writeCacheCopy(fileName, pages::encodePage(pages::replacePictureSources(m_source, local)), error);
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    // Pages from the web may use the pictures shipped with the program but
    // never reach into local files; nothing is fetched from the network here.
    const QUrl url = m_base.resolved(name);
    const QString scheme = url.scheme().toLower();
    if (m_fromWeb && type == QTextDocument::ImageResource) {
        const auto found = m_pictures.constFind(url.toString());
        if (found != m_pictures.constEnd()) {
            const QImage image = decodePicture(found.value());
            return image.isNull() ? QVariant() : QVariant(image);
        }
    }
    if (scheme == QLatin1String("qrc"))
        return QTextBrowser::loadResource(type, url);
    if (scheme == QLatin1String("file") && !m_fromWeb)
        return QTextBrowser::loadResource(type, url);
    return QVariant();
}

void HtmlView::openLink(const QUrl &link)
{
    if (link.isEmpty())
        return;
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return;
    }
    const QUrl target = m_base.isValid() ? m_base.resolved(link) : link;
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("qrc")) {
        navigate(QLatin1Char(':') + target.path()); // another page shipped with the program
        return;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return; // local files and resources are not handed to other programs
    if (linkOpener())
        linkOpener()(target);
    else
        QDesktopServices::openUrl(target);
}
