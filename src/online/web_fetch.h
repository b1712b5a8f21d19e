#pragma once
#include <QString>

// GetText: one blocking GET that returns the reply body as text, or an empty
// text on any failure (no message, no exception).  Redirects are followed,
// the body is decoded by its declared charset (UTF-8 when none), TLS
// certificates are verified, 10 s connect and 30 s total time-outs.
QString GetText(const QString &url);

// True when some network interface other than loopback is up and running
// with an address.  Sends no traffic.
bool CheckInternetConnection();

struct ifaddrs;
namespace webfetch {
// The test behind CheckInternetConnection, on a given interface list.
bool anyConnectedInterface(const struct ifaddrs *list);
}
