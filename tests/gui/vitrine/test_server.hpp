#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace vitrine::testing {

// A plain HTTP/1.0 server on 127.0.0.1 and a free port, serving fixed pages
// by path (every request gets "Connection: close"). Pages whose path starts
// with "/slow/" are answered after kSlowAnswer, for navigations that stay
// pending a while. "%PORT%" in a page is served as the server's port, so
// pages can name each other before the port is known.
class TestServer {
  public:
    explicit TestServer(std::map<std::string, std::string> pages);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t port() const { return port_; }

    static constexpr std::chrono::milliseconds kSlowAnswer{2500};

  private:
    void serve();
    void answer(int client);

    std::map<std::string, std::string> pages_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
std::uint16_t unused_port();

// Whether something on 127.0.0.1 accepts a connection on `port` now.
bool accepts_connections(std::uint16_t port);

}  // namespace vitrine::testing
