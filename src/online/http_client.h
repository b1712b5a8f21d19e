#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The program's one HTTP layer (libcurl with OpenSSL).  Blocking; callers
// decide on which thread they run it.  Certificates are verified.
namespace http {

struct Request
{
    QByteArray method = "GET";
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers; // sent exactly as given, in order
    QByteArray body;                              // request body (POST)
    bool followRedirects = true;
    int connectTimeoutMs = 10000;                 // 0: none
    int totalTimeoutMs = 30000;                   // 0: none
    QByteArray userAgent;                         // empty: no User-Agent header
    qsizetype maxBodyBytes = 0;                   // a longer reply fails as too large; 0: 64 MiB
    // Asked before each part of the body is kept, with its size (after any
    // content decoding); false stops the transfer, which then fails as too
    // large.  Lets several requests share one bound.  Called on the
    // requesting thread.
    std::function<bool(qsizetype bytes)> mayReceive;
};

struct Response
{
    bool transportOk = false; // false: no HTTP reply (name, connect, TLS, time-out)
    QString error;            // the transport error's text when !transportOk
    int status = 0;           // HTTP status of the final reply
    QByteArray contentType;   // Content-Type header of the final reply, as sent
    QByteArray body;
    QString finalUrl;

    // Media type, lower-cased, without parameters ("application/xml").
    QByteArray mediaType() const;
    // Declared charset, lower-cased; empty when none is declared.
    QByteArray charset() const;
    // The body decoded by the declared charset, UTF-8 when none is declared.
    QString text() const;
};

// Compressed replies (gzip, deflate, ...) are asked for and decoded; the size
// bounds apply to the decoded body, and an encoding that cannot be decoded
// fails the request.
Response perform(const Request &request);

// Decodes `body` by the charset declared in `contentType`; UTF-8 when there
// is none or it is unknown.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

// Percent-encodes a query value (RFC 3986 unreserved characters kept).
QByteArray urlEncode(const QString &value);

// Additional certificate authority file trusted besides the system store
// (tests use it for their loopback https server).  Empty: none.
void setExtraCaFile(const QString &path);

} // namespace http
