#include "word_services/rhyming/service_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>

namespace rhyming {

bool serviceHostMayAnswer(std::string_view host)
{
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (const char *value = std::getenv(proxy); value && *value)
            return true;
    const bool plain = std::all_of(host.cbegin(), host.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    if (host.empty() || !plain)
        return true;
    const std::string name(host);
    unsigned char address[sizeof(in6_addr)];
    if (inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1)
        return true;
    // Kept alive until the lookup has ended: one that outlasts the wait and
    // cannot be cancelled still writes into it.
    struct Lookup
    {
        std::string name;
        addrinfo hints{};
        gaicb request{};
    };
    auto *lookup = new Lookup;
    lookup->name = name;
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb *list[] = {&lookup->request};
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        delete lookup;
        return true;
    }
    const timespec timeout{10, 0}; // the rhyme request's connect time-out
    while (gai_suspend(list, 1, &timeout) == EAI_INTR) {
    }
    if (gai_error(&lookup->request) == EAI_INPROGRESS) {
        // No verdict in time: the request decides.  A lookup that could not
        // be stopped keeps its memory.
        const int stopped = gai_cancel(&lookup->request);
        if (stopped == EAI_CANCELED)
            delete lookup;
        if (stopped != EAI_ALLDONE)
            return true;
    }
    const int result = gai_error(&lookup->request);
    if (result == 0)
        freeaddrinfo(lookup->request.ar_result);
    delete lookup;
    return result != EAI_NONAME && result != EAI_NODATA && result != EAI_FAIL;
}

} // namespace rhyming
