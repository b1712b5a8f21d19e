#include "online/ui/html_view.h"

#include "online/background_job.h"
#include "online/web_fetch.h"
#include "online/page_cache.h"

#include <QDesktopServices>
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

void HtmlView::Navigate(const QString &target)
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
    return pages::writeCacheCopy(fileName, pages::encodePage(m_source), error);
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    // Pages from the web may use the pictures shipped with the program but
    // never reach into local files; nothing is fetched from the network here.
    const QUrl url = m_base.resolved(name);
    const QString scheme = url.scheme().toLower();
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
        Navigate(QLatin1Char(':') + target.path()); // another page shipped with the program
        return;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return; // local files and resources are not handed to other programs
    if (linkOpener())
        linkOpener()(target);
    else
        QDesktopServices::openUrl(target);
}
