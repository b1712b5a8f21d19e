#pragma once
// A small HTTP (or HTTPS) server on 127.0.0.1 for tests.  It listens on a
// free port chosen by the system, serves from its own thread and stops in
// its destructor.  Every request it receives is recorded for assertions.
#include <QString>

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer
{
public:
    LoopbackServer(); // plain http
    static std::unique_ptr<LoopbackServer> https(const QString &certFile, const QString &keyFile);
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Register routes before start().
    httplib::Server &server();
    // Binds to 127.0.0.1 on a free port and returns once it is listening.
    void start();
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" ("https://..." for an https server).
    QString baseUrl() const;

    struct Seen
    {
        std::string method, path, query, body;
        std::multimap<std::string, std::string> headers;
        std::multimap<std::string, std::string> params;
    };
    // Every request received so far, in order (thread-safe copy).
    std::vector<Seen> requests() const;

private:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls);
    void record(const httplib::Request &req);

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

// The test certificate authority and a server certificate for 127.0.0.1 and
// localhost signed by it (tests/data/tls).
QString testCaFile();
QString testServerCertFile();
QString testServerKeyFile();

// A port on 127.0.0.1 on which nothing listens (bound briefly, then closed).
int unusedPort();
