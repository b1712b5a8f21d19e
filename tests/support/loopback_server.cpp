#include "support/loopback_server.h"
#include "support/test_env.h"

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackServer::LoopbackServer()
    : LoopbackServer(std::make_unique<httplib::Server>(), false)
{
}

// m_tls only chooses the scheme baseUrl() reports; the TLS work itself is done by the SSLServer
// passed in.
LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls)
    : m_server(std::move(server)), m_tls(tls)
{
    // Recorded after the handler ran and before the reply is written, so a
    // client that has its reply always finds its request (with its body) in
    // requests().
    m_server->set_post_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        record(req);
    });
}

// The byte arrays keep the path strings alive while SSLServer reads them. A certificate or key
// that does not load throws here, rather than leaving a server that cannot serve.
std::unique_ptr<LoopbackServer> LoopbackServer::https(const QString &certFile, const QString &keyFile)
{
    const QByteArray cert = certFile.toLocal8Bit();
    const QByteArray key = keyFile.toLocal8Bit();
    auto server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
    if (!server->is_valid())
        throw std::runtime_error("LoopbackServer: cannot load the test certificate or key");
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<LoopbackServer>(new LoopbackServer(std::move(server), true));
}

LoopbackServer::~LoopbackServer()
{
    // The thread is joinable only after start(). stop() must come before join(), or
    // listen_after_bind() never returns.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

httplib::Server &LoopbackServer::server() { return *m_server; }

void LoopbackServer::start()
{
    // A second call to start() does nothing.
    if (m_thread.joinable())
        return;
    // A result not above 0 means the bind failed.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("LoopbackServer: cannot bind to 127.0.0.1");
    // The thread uses this, which stays valid because the destructor joins the thread before the
    // members go.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only works once the accept loop runs, so wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("LoopbackServer: the server thread did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

void LoopbackServer::record(const httplib::Request &req)
{
    Seen s;
    s.method = req.method;
    s.path = req.path;
    // For a target of "/find?q=a" the query is "q=a"; without '?' the query stays empty.
    const auto q = req.target.find('?');
    if (q != std::string::npos)
        s.query = req.target.substr(q + 1);
    s.body = req.body;
    for (const auto &h : req.headers)
        s.headers.emplace(h.first, h.second);
    for (const auto &p : req.params)
        s.params.emplace(p.first, p.second);
    // Only the push is locked: record runs on the server thread while the test thread reads
    // requests().
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(std::move(s));
}

std::vector<LoopbackServer::Seen> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy, so the caller can go through it while the server keeps recording.
    return m_seen;
}

QString testCaFile() { return testenv::dataDir() + QStringLiteral("/tls/ca.pem"); }
QString testServerCertFile() { return testenv::dataDir() + QStringLiteral("/tls/server.pem"); }
QString testServerKeyFile() { return testenv::dataDir() + QStringLiteral("/tls/server.key"); }

// Binding to port 0 lets the system pick a free port, and getsockname reads which one it chose.
// When the socket, bind or lookup fails, the result falls back to 9.
int unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 9; // discard: nothing listens there on a test machine
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ::close(fd); // never listened: connecting to it is refused
    return port;
}
