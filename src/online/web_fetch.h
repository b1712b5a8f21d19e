#pragma once
#include <QString>

#include "online/http_client.h"

// fetchText: one blocking GET that returns the reply body as text, or an empty
// text on any failure (no message, no exception).  Redirects are followed,
// the body is decoded by its declared charset (UTF-8 when none), TLS
// certificates are verified, 10 s connect and 30 s total time-outs.
QString fetchText(const QString &url);

// True when the site at `siteUrl` answers a short HEAD request with any HTTP
// status within `timeoutMs`: the program then counts as online.  Blocks;
// run it off the interface thread.
bool siteAnswers(const QString &siteUrl, int timeoutMs = 3000);

// True when some network interface other than loopback is up and running
// with an address.  Sends no traffic.
bool checkInternetConnection();

struct ifaddrs;
namespace webfetch {
// The User-Agent of every page fetch.
inline constexpr const char *kUserAgent =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)";
// A GET of `url` as fetchText sends it: redirects followed, the User-Agent
// above, 10 s connect and 30 s total time-outs.
http::Request pageRequest(const QString &url);
// True for a reply that arrived with a 2xx status (an error page, or a
// redirect that could not be followed, is no result).
inline bool succeeded(const http::Response &reply)
{
    return reply.transportOk && reply.status >= 200 && reply.status < 300;
}

// The test behind checkInternetConnection, on a given interface list.
bool anyConnectedInterface(const struct ifaddrs *list);
}
