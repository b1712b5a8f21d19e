/*
 * Sends one HTTP request through libcurl and gathers the reply. perform sets up an easy handle
 * from the Request (address, method, headers, timeouts, size bound, certificate bundle), runs it
 * to the end and fills a Response with status, content type, final address, and body or error
 * text. The shared state is a once-only global init and the certificate bundle, which
 * setExtraCaFile resets and caBundle rebuilds lazily, under a mutex, on the next request.
 * Response's helpers and decodeBody read the Content-Type to give the media type, charset and
 * decoded text.
 */
#include "online/http_client.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace http {

namespace {

// A reply larger than this is refused rather than held in memory.
constexpr qsizetype kMaxBody = 64 * 1024 * 1024;
// Passed as CURLOPT_MAXREDIRS; a longer redirect chain ends the transfer with an error.
constexpr long kMaxRedirects = 20;
// Read only when curl reports no default CA file of its own.
const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

void globalInit()
{
    // curl_global_init is not thread-safe, so call_once lets requests on several threads start
    // together with a single initialisation.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The extra certificate authority and the bundle built from it (system
// store + extra CA), rebuilt when the file changes.
struct CaState
{
    std::mutex mutex;
    QString extraFile;
    QByteArray bundle; // empty: use the system store only
    bool built = false;
};

CaState &caState()
{
    static CaState state;
    return state;
}

QByteArray caBundle(CURL *handle)
{
    CaState &st = caState();
    std::lock_guard<std::mutex> lock(st.mutex);
    // The bundle is built once after each setExtraCaFile; later requests reuse the cached bytes,
    // even when they are empty.
    if (st.built)
        return st.bundle;
    st.built = true;
    st.bundle.clear();
    if (st.extraFile.isEmpty())
        return st.bundle;
    QFile extra(st.extraFile);
    // An unreadable extra file leaves the bundle empty and is not retried until setExtraCaFile is
    // called again, so requests use the system store alone.
    if (!extra.open(QIODevice::ReadOnly))
        return st.bundle;
    const char *systemPath = nullptr;
    // The handle's default CA path names the system file to copy, so the extra CA is added to the
    // system's trust instead of replacing it.
    curl_easy_getinfo(handle, CURLINFO_CAINFO, &systemPath);
    QFile system(QString::fromLocal8Bit(systemPath && *systemPath ? systemPath : kSystemBundle));
    if (system.open(QIODevice::ReadOnly))
        st.bundle = system.readAll();
    // The newline keeps the extra file's first PEM line from joining the system file's last line.
    if (!st.bundle.isEmpty() && !st.bundle.endsWith('\n'))
        st.bundle += '\n';
    st.bundle += extra.readAll();
    return st.bundle;
}

struct BodySink
{
    QByteArray *body;
    qsizetype limit = kMaxBody;
    // The request's callback, asked with each chunk's size; a false answer stops the transfer as a
    // too-large reply.
    const std::function<bool(qsizetype)> *mayReceive = nullptr;
    bool tooLarge = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<BodySink *>(user);
    const size_t n = size * count;
    // Example: with 60 MiB held and a 5 MiB chunk under the 64 MiB default, 65 MiB exceeds the
    // limit and the chunk is refused.
    if (sink->body->size() + qsizetype(n) > sink->limit
        || (sink->mayReceive && *sink->mayReceive && !(*sink->mayReceive)(qsizetype(n)))) {
        sink->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

struct EasyDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct ListDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// Splits a Content-Type value into its parameters.
QByteArray parameter(const QByteArray &contentType, const QByteArray &name)
{
    // Part 0 is the media type itself, so parameters start at index 1; `name` must be lower-case,
    // since only the parameter's name is lower-cased before comparing.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts.at(i).trimmed();
        const qsizetype eq = p.indexOf('=');
        // A part without '=' or with an empty name before it is skipped.
        if (eq <= 0 || p.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v.trimmed();
    }
    return QByteArray();
}

QByteArray noProxyList()
{
    // The lower-case variable wins; the upper-case one is read only when it is unset or empty.
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    // A lone '*' already excludes every host from the proxy, so nothing is appended.
    if (list.trimmed() == "*")
        return list.trimmed();
    if (!list.trimmed().isEmpty())
        list = list.trimmed() + ',';
    return list + "127.0.0.1,localhost,::1";
}

// Non-ASCII characters and blanks in an address are sent percent-encoded
// (and a non-ASCII host name in its ASCII form); an address that is plain
// ASCII already goes out exactly as given.
QByteArray wireUrl(const QString &url)
{
    // Plain means every character lies between '!' and '~'; a space or control character also
    // sends the address through QUrl.
    const bool plain = std::all_of(url.cbegin(), url.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7F;
    });
    if (plain)
        return url.toLatin1();
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    // An address QUrl cannot parse goes out as its UTF-8 bytes.
    return parsed.isValid() ? parsed.toEncoded() : url.toUtf8();
}

} // namespace

QByteArray Response::mediaType() const
{
    // Example: "Text/HTML; charset=utf-8" gives "text/html".
    const qsizetype semi = contentType.indexOf(';');
    return (semi < 0 ? contentType : contentType.left(semi)).trimmed().toLower();
}

QByteArray Response::charset() const
{
    return parameter(contentType, "charset").toLower();
}

QString Response::text() const
{
    return decodeBody(body, contentType);
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray cs = parameter(contentType, "charset").toLower();
    // A charset name Qt has no decoder for falls back to UTF-8, like a missing one.
    if (!cs.isEmpty()) {
        QStringDecoder decoder(cs.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8); // skips a byte-order mark
    return utf8.decode(body);
}

QByteArray urlEncode(const QString &value)
{
    // Only unreserved characters (letters, digits, '-', '.', '_', '~') stay as they are; a space
    // becomes %20.
    return value.toUtf8().toPercentEncoding();
}

void setExtraCaFile(const QString &path)
{
    CaState &st = caState();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.extraFile = path;
    // Clearing `built` makes the next caBundle call rebuild from the new file; a request that
    // already took its copy keeps the old bundle.
    st.built = false;
    st.bundle.clear();
}

Response perform(const Request &request)
{
    globalInit();
    Response response;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) {
        // No transfer happens; the response carries only this error text.
        response.error = QStringLiteral("Cannot start an HTTP request");
        return response;
    }
    CURL *h = handle.get();
    // curl writes its detailed message here during perform, so the buffer must live until perform
    // returns.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = wireUrl(request.url);
    BodySink sink{&response.body};
    sink.mayReceive = &request.mayReceive;
    // A request's own bound can only lower the limit: 100 MiB still stops at 64 MiB, and zero or
    // less keeps 64 MiB.
    if (request.maxBodyBytes > 0)
        sink.limit = qMin<qsizetype>(request.maxBodyBytes, kMaxBody);

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only web addresses: no file://, ftp:// or other schemes, also not
    // through a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Without signals curl does not rely on SIGALRM for its timeouts, which is needed when it runs
    // on threads other than the main one.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Proxies from the environment are honoured, but never for this machine.
    const QByteArray noProxy = noProxyList();
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Every encoding curl can decode is offered, and the body handed to
    // writeBody is the decoded one: the size bounds count what is kept, and
    // a compressed reply is never taken for its text.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Negative timeouts are clamped to zero, which curl takes as no limit for the whole transfer
    // and as its built-in default for connecting.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(0, request.connectTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(qMax(0, request.totalTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // Both the peer's certificate and its host name are checked; 2 is the value that requires the
    // name to match.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.constData());

    const QByteArray bundle = caBundle(h);
    if (!bundle.isEmpty()) {
        // CURL_BLOB_COPY has curl copy the bytes, so the blob need not outlive this call.
        curl_blob blob{const_cast<char *>(bundle.constData()), size_t(bundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }

    // Method names are compared upper-cased, so "post" is sent as POST.
    const QByteArray method = request.method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // An explicit size stops curl from measuring the body with strlen, so bytes after a zero
        // byte are sent too; curl does not copy POSTFIELDS, and request.body stays alive until
        // perform returns.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    } else {
        // Any other method is sent verbatim, with a body only when one is given.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        if (!request.body.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        }
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    bool hasExpect = false;
    // curl_slist_append returns the list's head, which is the same pointer after the first append;
    // releasing before reset keeps unique_ptr from freeing the list it is taking back. A failed
    // append returns null and leaves the list as it was.
    auto append = [&headers](const QByteArray &line) {
        curl_slist *l = curl_slist_append(headers.get(), line.constData());
        if (l) {
            (void)headers.release();
            headers.reset(l);
        }
    };
    for (const auto &hv : request.headers) {
        const QByteArray name = hv.first.trimmed();
        if (name.isEmpty() || name.contains('\r') || name.contains('\n') || hv.second.contains('\r')
            || hv.second.contains('\n'))
            continue; // never lets a header value start a header of its own
        if (name.compare("Expect", Qt::CaseInsensitive) == 0)
            hasExpect = true;
        // "Name;" is how curl is told to send a header with an empty value.
        append(hv.second.isEmpty() ? name + ';' : name + ": " + hv.second);
    }
    // An empty "Expect:" line tells curl to send no Expect header; a caller's own Expect header is
    // left in place.
    if (!hasExpect && !request.body.isEmpty())
        append("Expect:"); // no 100-continue round trip
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode rc = curl_easy_perform(h);

    // Status, content type and final address are read even after a failed transfer, so a reply cut
    // off by the size limit still reports its status.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    // curl's string is valid only until the handle is cleaned up, so it is copied here.
    const char *ct = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct)
        response.contentType = QByteArray(ct);
    const char *effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.finalUrl = QString::fromUtf8(effective);

    if (rc != CURLE_OK) {
        response.transportOk = false;
        // A refused chunk shows up as a write error; tooLarge tells it apart from a network
        // failure.
        if (sink.tooLarge)
            response.error = QStringLiteral("The reply is too large");
        else
            response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        // Whatever arrived before the failure is dropped, so a failed transfer never returns a
        // partial body.
        response.body.clear();
        return response;
    }
    // An HTTP error status such as 404 still counts as a transport success; callers read `status`.
    response.transportOk = true;
    return response;
}

} // namespace http
