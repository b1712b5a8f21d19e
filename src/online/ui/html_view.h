#pragma once
#include <QHash>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>

#include "base/result.h"

class AllowanceLease;
struct PageLeases;

// The program's view of an information page.  navigate() returns at once:
// a web address is fetched on a thread of its own and the page shows when
// the reply is in; a local file is read directly.  Links clicked in a page
// open in the desktop's browser.  When a page cannot be had, the local
// pages given as fallbacks are tried in order (a cached copy, then the page
// shipped with the program).
//
// A page never reaches into the machine: a page from the web gets only the
// pictures fetched with it from its own site, a local page only the files
// of its pictures folder (see saveSource) and the program's resources.
// Markup nested too deeply is flattened before it is laid out, and what
// the pages of all views hold together is bounded (page_allowance.h).
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    // A web address (http, https) or a local file (path, "file:" address or
    // ":/" resource).
    void navigate(const QString &target);
    // True while a web page is being fetched.
    bool isBusy() const { return m_busy; }
    // The HTML source of the page shown; empty when there is none.
    QString pageSource() const { return m_source; }
    // What was last navigated to.
    QString address() const { return m_address; }
    // True when the page shown is the one asked for (not a fallback), and
    // false while nothing has loaded yet.
    bool loadedOk() const { return m_loadedOk; }
    // True when the page shown came from the web.
    bool fromWeb() const { return m_fromWeb; }

    // Local pages tried in order when a navigation fails.
    void setFallbacks(const QStringList &localPages) { m_fallbacks = localPages; }
    QStringList fallbacks() const { return m_fallbacks; }

    // Replaces the page shown by `html` (after a clean-up of its source).
    void setDocumentSource(const QString &html);

    // Writes the page's source to `fileName` atomically; a failure says why
    // when there is no page or the file cannot be written.
    // The pictures fetched with a web page go into a folder beside it
    // ("index_files" for "index.html"), and the saved page points at them,
    // so an offline start shows them too.
    Result<void> saveSource(const QString &fileName) const;

    // The User-Agent and time-outs of the fetch (those of the web text fetch).
    static const char *userAgent();

    // Opens clicked links; tests replace it to see which address would open.
    using LinkOpener = std::function<void(const QUrl &)>;
    static void setLinkOpener(LinkOpener opener);

    // The colours of a page: white paper with dark text and links, whatever
    // the colours of the program around it (`around`).
    static QPalette paperPalette(const QPalette &around);

signals:
    // The navigation has ended: ok is false when a fallback (or nothing)
    // is shown instead of the page asked for.
    void loadFinished(bool ok);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void changeEvent(QEvent *event) override;

private:
    struct Fetched
    {
        bool ok = false;
        QString html;
        QHash<QString, QByteArray> pictures; // absolute address -> bytes
        std::shared_ptr<PageLeases> leases;  // what the page holds of the shared totals
    };
    void showPage(const QString &html, const QUrl &base, bool ok, bool fromWeb);
    void showLocalPage(const QString &page, const QString &html, bool ok);
    QByteArray resourceBytes(int type, const QUrl &url) const;
    void setLaidOutHtml(const QString &html);
    void fail();
    void finishLater(bool ok);
    void openLink(const QUrl &link);
    void applyPaperColours();

    QString m_source;
    QString m_address;
    QUrl m_base;
    QStringList m_fallbacks;
    // The pictures fetched with the page shown, by absolute address.
    QHash<QString, QByteArray> m_pictures;
    std::shared_ptr<PageLeases> m_leases;
    // The only local folder the page shown may read pictures from.
    QString m_picturesFolder;
    // The memory of the pictures the document has decoded.
    std::unique_ptr<AllowanceLease> m_pictureMemory;
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_loadedOk = false;
    bool m_fromWeb = false;
    bool m_applyingPaper = false;
};
