/*
 * Serves a fixed map of pages over loopback, with one thread accepting connections and a further
 * thread answering each client. The constructor binds and listens before it starts serve(), so the
 * port is known to callers and to the answering threads. After that only `stopping_` changes, and
 * the loops that wait check it so that the destructor can join them. The free functions probe
 * loopback ports without a server object.
 */
#include "test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace vitrine::testing {
namespace {

// Binding to port 0 lets the kernel pick a free port, which getsockname() then reads back into
// `port`. The caller owns the returned descriptor.
int bound_socket(std::uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

TestServer::TestServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
    listener_ = bound_socket(port_);
    ::listen(listener_, 16);
    thread_ = std::thread([this] { serve(); });
}

TestServer::~TestServer() {
    // The order matters: serve() polls the listener until it sees the flag, so the descriptor may
    // be closed only after the join.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void TestServer::serve() {
    std::vector<std::thread> clients;
    while (!stopping_) {
        pollfd watch{listener_, POLLIN, 0};
        // The 100 ms limit bounds how long a stop request can go unnoticed while no client
        // connects.
        if (::poll(&watch, 1, 100) <= 0) {
            continue;
        }
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            // Each on its own: a connection the engine opens ahead and never
            // uses must not hold up the others.
            clients.emplace_back([this, client] {
                answer(client);
                ::close(client);
            });
        }
    }
    for (auto& c : clients) {
        c.join();
    }
}

void TestServer::answer(int client) {
    std::string request;
    char buffer[4096];
    // The request head may arrive in several pieces, so reading goes on until its blank line. A
    // silent connection stays in this loop until the client closes it or the server stops.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd watch{client, POLLIN, 0};
        int ready = ::poll(&watch, 1, 100);
        if (stopping_ || ready < 0) {
            return;
        }
        if (ready == 0) {
            continue;
        }
        ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    auto first_space = request.find(' ');
    auto second_space = request.find(' ', first_space + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from position 4,
    // "/a". A query string would stay part of the lookup key.
    std::string path = request.substr(first_space + 1, second_space - first_space - 1);
    if (path.starts_with("/slow/")) {
        const auto until = std::chrono::steady_clock::now() + kSlowAnswer;
        // Short sleeps let the destructor cut the delay short.
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    auto page = pages_.find(path);
    std::string status = page == pages_.end() ? "404 Not Found" : "200 OK";
    std::string body = page == pages_.end() ? "not found" : page->second;
    for (auto at = body.find("%PORT%"); at != std::string::npos; at = body.find("%PORT%", at)) {
        body.replace(at, 6, std::to_string(port_));
    }
    // The length is taken after the port is filled in, since that changes the body: "%PORT%"
    // replaced by "40123" makes it one byte shorter.
    std::string reply = "HTTP/1.0 " + status +
                        "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
}

std::uint16_t unused_port() {
    std::uint16_t port = 0;
    int fd = bound_socket(port);
    ::close(fd);
    return port;
}

bool accepts_connections(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The kernel completes the handshake for a listening socket, so this can be true before the
    // other side calls accept().
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace vitrine::testing
