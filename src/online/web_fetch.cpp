#include "online/web_fetch.h"

#include "online/http_client.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

QString GetText(const QString &url)
{
    QString result;
    try {
        http::Request request;
        request.method = "GET";
        request.url = url;
        request.followRedirects = true;
        request.userAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0; MAAU)";
        request.connectTimeoutMs = 10000;
        request.totalTimeoutMs = 30000;
        const http::Response reply = http::perform(request);
        // Only a successful final reply counts; an error page, or a redirect
        // that could not be followed, is no result.
        if (reply.transportOk && reply.status >= 200 && reply.status < 300)
            result = reply.text();
    } catch (...) {
        result.clear();
    }
    return result;
}

bool webfetch::anyConnectedInterface(const struct ifaddrs *list)
{
    for (const ifaddrs *a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr)
            continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            return true;
    }
    return false;
}

bool CheckInternetConnection()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    const bool connected = webfetch::anyConnectedInterface(list);
    ::freeifaddrs(list);
    return connected;
}
