#pragma once
// A one-thread HTTP server on 127.0.0.1 for the update check's tests: it
// answers every GET with the body it was given (status 200 or 404), or
// closes the connection without a word. It records each request line it read.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rivelto::test {

class LoopbackHttpServer {
public:
    enum class Mode {
        Answer,    // "HTTP/1.1 200 OK" with the body
        NotFound,  // "HTTP/1.1 404 Not Found" with the body
        HangUp,    // reads the request, then closes the connection
    };
    // Listens on a free port of 127.0.0.1 until the object goes.
    LoopbackHttpServer(Mode mode, std::string body);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Address(const std::string& path) const;
    // The request lines read so far ("GET /path HTTP/1.1").
    std::vector<std::string> Requests() const;

private:
    void Serve();

    Mode mode_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// An address on a port of 127.0.0.1 that nothing listens on (it was bound
// and released again), followed by path.
std::string ClosedLoopbackAddress(const std::string& path);

}  // namespace rivelto::test
