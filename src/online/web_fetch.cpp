/*
 * Builds the HTTP requests used for pages, fetches the text of a page, probes whether a site
 * answers, and tells from the list of network interfaces whether any IPv4 or IPv6 interface other
 * than loopback is up and running. The fetches give empty text or false on a failure instead of
 * throwing.
 */
#include "online/web_fetch.h"

#include "online/http_client.h"
#include "online/online_log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

http::Request webfetch::pageRequest(const QString &url)
{
    http::Request request;
    request.method = "GET";
    request.url = url;
    // Redirects are followed. The 10 s and 30 s time-outs are defaults that the site probe and the
    // update check replace.
    request.followRedirects = true;
    request.userAgent = kUserAgent;
    request.connectTimeoutMs = 10000;
    request.totalTimeoutMs = 30000;
    return request;
}

QString fetchText(const QString &url)
{
    QString result;
    try {
        const http::Response reply = http::perform(webfetch::pageRequest(url));
        // An unsuccessful reply gives empty text, the same as an exception.
        if (webfetch::succeeded(reply))
            result = reply.text();
    } catch (...) {
        qCWarning(onlineLog).noquote() << "page" << url << "not fetched:" << caughtReason();
        result.clear();
    }
    return result;
}

bool siteAnswers(const QString &siteUrl, int timeoutMs)
{
    // An interface that is up says nothing about the site: a network
    // without a way out, or a site that is down, would make every page wait
    // for its time-out.  Any reply at all counts, an error page included.
    http::Request request = webfetch::pageRequest(siteUrl);
    request.method = "HEAD";
    // qMax turns a zero or negative time-out into 1 ms.
    request.connectTimeoutMs = qMax(1, timeoutMs);
    request.totalTimeoutMs = qMax(1, timeoutMs);
    try {
        // transportOk alone decides the answer; the status code is not looked at.
        return http::perform(request).transportOk;
    } catch (...) {
        qCWarning(onlineLog).noquote() << "site" << siteUrl << "not probed:" << caughtReason();
        return false;
    }
}

bool webfetch::anyConnectedInterface(const struct ifaddrs *list)
{
    for (const ifaddrs *a = list; a; a = a->ifa_next) {
        // Entries without an address, and families other than IPv4 and IPv6, are skipped.
        if (!a->ifa_addr)
            continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const unsigned flags = a->ifa_flags;
        // An interface needs both flags. One that is up without a link lacks IFF_RUNNING and does
        // not count, and loopback never counts.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            return true;
    }
    return false;
}

bool checkInternetConnection()
{
    ifaddrs *list = nullptr;
    // When the list cannot be read, the machine counts as not connected.
    if (::getifaddrs(&list) != 0)
        return false;
    const bool connected = webfetch::anyConnectedInterface(list);
    ::freeifaddrs(list);
    return connected;
}
