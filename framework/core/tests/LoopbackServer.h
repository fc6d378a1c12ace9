#ifndef ZQUTIL_TESTS_LOOPBACKSERVER_H
#define ZQUTIL_TESTS_LOOPBACKSERVER_H

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace zqtest {

/// An HTTP server on 127.0.0.1 in the test process: register handlers, then start().
class LoopbackServer {
 public:
  ~LoopbackServer() {
    server.stop();
    if (m_thread.joinable()) m_thread.join();
  }
  void start() {
    // One request per connection: stop() would otherwise wait for idle kept-alive ones.
    server.set_keep_alive_max_count(1);
    m_port = server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  httplib::Server server;

 private:
  int m_port = 0;
  std::thread m_thread;
};

/// A TCP listener on 127.0.0.1 that speaks no HTTP: it answers each connection with fixed
/// bytes, or, with an empty reply, keeps it open without a word until it is destroyed.
class RawServer {
 public:
  explicit RawServer(std::string reply) : m_reply(std::move(reply)) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    listen(m_socket, 4);
    m_thread = std::thread([this] { serve(); });
  }
  ~RawServer() {
    m_stop = true;
    m_thread.join();
    close(m_socket);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  /// An address on which nothing listens.
  static std::string closedUrl() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  }

 private:
  void serve() {
    std::vector<int> held;
    while (!m_stop) {
      pollfd ready{m_socket, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      const int connection = accept(m_socket, nullptr, nullptr);
      if (connection < 0) continue;
      if (m_reply.empty()) {
        held.push_back(connection);
        continue;
      }
      char request[1024];
      [[maybe_unused]] const ssize_t got = recv(connection, request, sizeof(request), 0);
      [[maybe_unused]] const ssize_t sent = send(connection, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
      close(connection);
    }
    for (int connection : held) close(connection);
  }

  std::string m_reply;
  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace zqtest

#endif
