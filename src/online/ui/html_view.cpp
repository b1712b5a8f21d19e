#include "online/ui/html_view.h"

#include "base/job_runner.h"
#include "online/online_log.h"
#include "online/html_cleanup.h"
#include "online/page_allowance.h"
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

// The shared totals a page holds while it is shown: its text, its
// pictures and their bytes; given back when the view lets the page go.
struct PageLeases
{
    PageAllowances &all = PageAllowances::shared();
    AllowanceLease text{all.pageBytes};
    AllowanceLease pictures{all.pictures};
    AllowanceLease pictureBytes{all.pictureBytes};
};

namespace {
HtmlView::LinkOpener &linkOpener()
{
    static HtmlView::LinkOpener opener;
    return opener;
}

// The pictures of a page are fetched like the page, each bounded in size,
// and all of them together in number, bytes and time; the pictures of all
// views together count against the shared totals as well.
constexpr qint64 kPicturesTimeMs = 10000;
// Larger pictures are not decoded (a small file may unpack to gigabytes).
constexpr int kMaxPictureSide = 4096;
// Markup nested deeper than this is flattened before the view lays it out.
constexpr int kMaxNesting = 128;
constexpr int kMaxNestedTables = 8;

// The web addresses a page may take resources from: its own site (the
// same host and port), over http or https, and the https address of a
// site reached over plain http.
int portOf(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool isOfSite(const QUrl &address, const QUrl &page)
{
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (address.host().isEmpty() || address.host().compare(page.host(), Qt::CaseInsensitive) != 0)
        return false;
    return portOf(address) == portOf(page) || (scheme == QLatin1String("https") && portOf(address) == 443);
}

// A body still compressed is no page: it would show, and be cached, as
// rubbish.
bool looksCompressed(const QByteArray &body)
{
    return body.startsWith("\x1f\x8b") || body.startsWith("BZh") || body.startsWith("\x28\xb5\x2f\xfd");
}

QHash<QString, QByteArray> fetchPictures(const QString &html, const QUrl &base, PageLeases &leases)
{
    QHash<QString, QByteArray> out;
    qsizetype total = 0;
    QElapsedTimer clock;
    clock.start();
    for (const QString &source : pages::pictureSources(html, pagelimits::kPagePictures)) {
        const qint64 left = kPicturesTimeMs - clock.elapsed();
        if (left <= 0)
            break;
        const QUrl address = base.resolved(QUrl(source));
        if (!isOfSite(address, base))
            continue; // no local files, no other schemes, no other sites
        const QString key = address.toString();
        if (out.contains(key))
            continue;
        http::Request request = webfetch::pageRequest(key);
        request.connectTimeoutMs = int(qMin<qint64>(request.connectTimeoutMs, left));
        request.totalTimeoutMs = int(qMin<qint64>(10000, left));
        request.maxBodyBytes = qMin(pagelimits::kPictureBytes, pagelimits::kPagePicturesBytes - total);
        if (request.maxBodyBytes <= 0 || !leases.pictures.take(1))
            break;
        const qsizetype before = leases.pictureBytes.amount();
        bool allTaken = false; // the pictures of all views have taken their total
        request.mayReceive = [&leases, &allTaken](qsizetype bytes) {
            allTaken = !leases.pictureBytes.take(bytes);
            return !allTaken;
        };
        bool kept = false;
        try {
            const http::Response reply = http::perform(request);
            if (webfetch::succeeded(reply) && !reply.body.isEmpty() && isOfSite(QUrl(reply.finalUrl), base)) {
                total += reply.body.size();
                out.insert(key, reply.body);
                kept = true;
            }
        } catch (...) {
            // a picture that cannot be had is left out
            qCWarning(onlineLog).noquote() << "picture" << request.url << "left out:" << caughtReason();
        }
        if (!kept) {
            leases.pictures.giveBack(1);
            leases.pictureBytes.giveBack(leases.pictureBytes.amount() - before);
        }
        if (allTaken)
            break; // the next picture would not fit either
    }
    return out;
}

// The picture in `bytes` when its pixels fit within one picture's bound and
// what `memory` has left; a few bytes may stand for gigabytes of pixels.
QImage decodePicture(const QByteArray &bytes, AllowanceLease &memory)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return QImage();
    const qsizetype pixelBytes = qsizetype(size.width()) * size.height() * 4;
    if (pixelBytes > pagelimits::kPictureMemoryBytes || !memory.take(pixelBytes))
        return QImage();
    QImage image;
    if (!reader.read(&image)) {
        memory.giveBack(pixelBytes);
        return QImage();
    }
    return image;
}

// What the view gives for a picture it does not have: one transparent
// pixel.  An empty answer would not do: the text document then reads the
// address, or the picture's name as a path, from the disk itself.
const QImage &noPicture()
{
    static const QImage picture = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return picture;
}

// A resource file of the program or of a cached page, read no further than
// the size of a picture; empty when it is not a plain file of that size.
QByteArray readResourceFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > pagelimits::kPictureBytes)
        return QByteArray();
    const QByteArray bytes = file.read(pagelimits::kPictureBytes + 1);
    return bytes.size() > pagelimits::kPictureBytes ? QByteArray() : bytes;
}

// The folder of a local page's pictures ("index_files" beside
// "index.html"); empty for a page shipped with the program.
QString picturesFolderOf(const QString &page)
{
    QString path = page.trimmed();
    if (path.startsWith(QLatin1String(":/")) || path.startsWith(QLatin1String("qrc:")))
        return QString();
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    const QFileInfo info(path);
    return info.absoluteDir().filePath(pages::picturesFolderName(info.fileName()));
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
    : QTextBrowser(parent),
      m_pictureMemory(std::make_unique<AllowanceLease>(PageAllowances::shared().pictureMemory))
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
    // A fetch still under way reports nowhere: the job runner delivers
    // nothing to a widget that is gone.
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
        // The page's text counts against the shared total as it arrives.
        auto leases = std::make_shared<PageLeases>();
        http::Request request = webfetch::pageRequest(m_address);
        request.maxBodyBytes = pagelimits::kPageBytes;
        request.mayReceive = [text = &leases->text](qsizetype bytes) { return text->take(bytes); };
        const QUrl base(m_address);
        jobs::run(
            this,
            [request, leases]() {
                Fetched result;
                result.leases = leases;
                try {
                    const http::Response reply = http::perform(request);
                    if (webfetch::succeeded(reply) && !reply.body.isEmpty() && !looksCompressed(reply.body)) {
                        result.html = html::boundNesting(pages::decodePage(reply.body, reply.contentType),
                                                         kMaxNesting, kMaxNestedTables);
                        result.ok = !result.html.trimmed().isEmpty();
                    }
                    if (result.ok)
                        result.pictures = fetchPictures(result.html, QUrl(request.url), *leases);
                } catch (...) {
                    qCWarning(onlineLog).noquote() << "page" << request.url << "not fetched:" << caughtReason();
                    result.ok = false;
                }
                if (!result.ok)
                    result.leases.reset(); // gives back what a failed page had taken
                return result;
            },
            [this, generation, base](Result<Fetched> outcome) {
                Fetched result = outcome.valueOr(Fetched());
                if (generation != m_generation)
                    return; // a later navigation has taken over
                m_busy = false;
                if (result.ok) {
                    m_pictures = std::move(result.pictures);
                    m_leases = std::move(result.leases);
                    m_picturesFolder.clear();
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
        showLocalPage(m_address, html, true);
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
            showLocalPage(page, html, false);
            return;
        }
    }
    m_source.clear();
    m_loadedOk = false;
    m_fromWeb = false;
    m_pictures.clear();
    m_leases.reset();
    m_picturesFolder.clear();
    clear();
}

void HtmlView::showLocalPage(const QString &page, const QString &html, bool ok)
{
    m_picturesFolder = picturesFolderOf(page);
    showPage(html::boundNesting(html, kMaxNesting, kMaxNestedTables), localBase(page), ok, false);
}

void HtmlView::showPage(const QString &html, const QUrl &base, bool ok, bool fromWeb)
{
    if (!fromWeb) {
        m_pictures.clear();
        m_leases.reset();
    }
    m_source = html;
    m_base = base;
    m_loadedOk = ok;
    m_fromWeb = fromWeb;
    document()->setBaseUrl(base);
    setLaidOutHtml(html);
}

// A new document decodes its pictures anew: the memory of the earlier
// one's pictures is given back.
void HtmlView::setLaidOutHtml(const QString &html)
{
    m_pictureMemory = std::make_unique<AllowanceLease>(PageAllowances::shared().pictureMemory);
    setHtml(html);
}

void HtmlView::setDocumentSource(const QString &html)
{
    m_source = html::boundNesting(html, kMaxNesting, kMaxNestedTables);
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    document()->setBaseUrl(m_base);
    setLaidOutHtml(m_source);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(scroll);
}

Result<void> HtmlView::saveSource(const QString &fileName) const
{
    if (m_source.trimmed().isEmpty())
        return Result<void>::failed(QStringLiteral("No page"));
    // What a run writes into the cache is bounded: a picture that does not
    // fit is left out (the copy points at its web address), a page that
    // does not fit is not written.
    Allowance &cacheBytes = PageAllowances::shared().cacheBytes;
    auto writeCounted = [&cacheBytes](const QString &file, const QByteArray &bytes) {
        if (!cacheBytes.take(bytes.size()))
            return Result<void>::failed(QStringLiteral("The cache has taken all it may in this run"));
        return pages::writeCacheCopy(file, bytes);
    };
    if (!m_fromWeb || m_pictures.isEmpty())
        return writeCounted(fileName, pages::encodePage(m_source));

    // The pictures first, so the page never points at a picture not there.
    const QString folderName = pages::picturesFolderName(fileName);
    const QDir folder(QFileInfo(fileName).absoluteDir().filePath(folderName));
    QHash<QString, QString> local;
    QStringList kept;
    for (const QString &source : pages::pictureSources(m_source, pagelimits::kPagePictures)) {
        const QString address = m_base.resolved(QUrl(source)).toString();
        const auto found = m_pictures.constFind(address);
        if (found == m_pictures.constEnd())
            continue;
        const QString name = pages::pictureFileName(address);
        // A picture that cannot be kept is left out: the copy points at its
        // web address instead.
        if (!kept.contains(name) && !writeCounted(folder.filePath(name), found.value()))
            continue;
        kept << name;
        local.insert(source, folderName + QLatin1Char('/') + name);
    }
    // Pictures of an earlier copy that the page no longer shows go.
    for (const QString &old : folder.entryList(QDir::Files))
        if (!kept.contains(old))
            QFile::remove(folder.filePath(old));
    return writeCounted(fileName, pages::encodePage(pages::replacePictureSources(m_source, local)));
}

// Every answer is a value, never an empty QVariant: for an empty one the
// text document would read the address from the disk itself, and for a
// picture it cannot make it would even load the picture's name as a path.
// So a picture the page may not have is one transparent pixel, and any
// other resource it may not have is no bytes.
QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    const QUrl url = m_base.resolved(name);
    const QByteArray bytes = resourceBytes(type, url);
    if (type == QTextDocument::ImageResource) {
        const QImage image = bytes.isEmpty() ? QImage() : decodePicture(bytes, *m_pictureMemory);
        return image.isNull() ? QVariant(noPicture()) : QVariant(image);
    }
    return QVariant(bytes);
}

// What the page shown may have at `url`: a page from the web the pictures
// fetched with it; a local page the files of its pictures folder; any page
// the resources of the program.  Nothing is fetched from the network here.
QByteArray HtmlView::resourceBytes(int type, const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return readResourceFile(QLatin1Char(':') + url.path());
    if (m_fromWeb)
        return type == QTextDocument::ImageResource ? m_pictures.value(url.toString()) : QByteArray();
    if (scheme != QLatin1String("file") || m_picturesFolder.isEmpty())
        return QByteArray();
    const QString folder = QFileInfo(m_picturesFolder).canonicalFilePath();
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QByteArray(); // links out of the folder lead nowhere either
    return readResourceFile(file);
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
