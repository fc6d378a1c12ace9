/*
 * Receives accelerometer samples as UDP text on a background thread and delivers them on the
 * thread that calls processPending. threadLoop only queues raw text in m_pending under m_lock;
 * parsing and the delegate call happen in processPending, so the delegate is never called from the
 * receiving thread. The address and port are read by the constructor, so they must be set before
 * the first getAccelerometer.
 */
#include "platform/linux/GxAccelerometerSimulation.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/GxLog.h"
#include "platform/linux/GxAccelerometerDispatcher.h"

namespace gx {

namespace {

std::unique_ptr<GxAccelerometerSimulation>& sharedSimulation() {
  static std::unique_ptr<GxAccelerometerSimulation> simulation;
  return simulation;
}

// Loopback by default: samples come from a tool on this machine, never from the network.
std::string& listenAddress() {
  static std::string address = "127.0.0.1";
  return address;
}

int g_port = GxAccelerometerSimulation::kDefaultPort;

}  // namespace

GxAccelerometerSimulation* GxAccelerometerSimulation::getAccelerometer() {
  if (!sharedSimulation()) sharedSimulation().reset(new GxAccelerometerSimulation());
  return sharedSimulation().get();
}

GxAccelerometerSimulation* GxAccelerometerSimulation::existingAccelerometer() { return sharedSimulation().get(); }

void GxAccelerometerSimulation::shutdown() { sharedSimulation().reset(); }

void GxAccelerometerSimulation::setListenAddress(const std::string& address) { listenAddress() = address; }

void GxAccelerometerSimulation::setPort(int port) { g_port = port; }

GxAccelerometerSimulation::GxAccelerometerSimulation() {
  m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(g_port));
  // On failure the object still exists, but with no thread, m_socket at -1 and m_boundPort at -1,
  // so processPending simply finds an empty queue.
  if (m_socket < 0 || inet_pton(AF_INET, listenAddress().c_str(), &address.sin_addr) != 1 ||
      bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    engineLog("gx: accelerometer simulation cannot listen on %s:%d: %s", listenAddress().c_str(), g_port,
              std::strerror(errno));
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    return;
  }
  socklen_t length = sizeof(address);
  // Reads back the real port, which differs from g_port when that is 0.
  getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
  m_boundPort = ntohs(address.sin_port);
  m_thread = std::thread(&GxAccelerometerSimulation::threadLoop, this);
}

GxAccelerometerSimulation::~GxAccelerometerSimulation() {
  m_exiting = true;
  // Joined before the socket is closed, so the thread cannot poll a closed descriptor. The wait is
  // about 50 ms at most when no data arrives.
  if (m_thread.joinable()) m_thread.join();
  if (m_socket >= 0) close(m_socket);
}

void GxAccelerometerSimulation::threadLoop() {
  // One byte more than recv may fill, for the terminator.
  char buffer[kMaxDatagram + 1];
  while (!m_exiting.load()) {
    pollfd waiting{m_socket, POLLIN, 0};
    // Wakes regularly so that shutdown never waits long.
    if (poll(&waiting, 1, 50) <= 0) continue;
    ssize_t received = recv(m_socket, buffer, kMaxDatagram, 0);
    // Skips errors and empty datagrams alike.
    if (received < 1) continue;
    buffer[received] = '\0';
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.emplace_back(buffer);
  }
}

bool GxAccelerometerSimulation::parseDatagram(const char* text, GxAcceleration* out) {
  if (!text || !out) return false;
  std::vector<std::string> fields;
  std::string field;
  for (const char* p = text;; ++p) {
    // The terminator also ends a field, so the last one is kept. "a,12.5,0.1,0.2,0.9" gives
    // timestamp 12.5 and x, y, z of 0.1, 0.2, 0.9; fields after the fifth are ignored.
    if (*p == ',' || *p == '\0') {
      fields.push_back(field);
      field.clear();
      if (*p == '\0') break;
    } else {
      field += *p;
    }
  }
  if (fields.size() < 5) return false;
  out->timestamp = std::atof(fields[1].c_str());
  out->x = std::atof(fields[2].c_str());
  out->y = std::atof(fields[3].c_str());
  out->z = std::atof(fields[4].c_str());
  return true;
}

void GxAccelerometerSimulation::processPending() {
  std::unique_lock<std::mutex> guard(m_lock);
  while (!m_pending.empty()) {
    std::string text = std::move(m_pending.front());
    m_pending.pop_front();
    // The lock is released while the delegate runs, so the receiving thread can go on queueing,
    // and taken again before the queue is tested. Without a delegate the text is already removed
    // and is dropped.
    guard.unlock();
    GxAcceleration sample{};
    if (m_delegate && parseDatagram(text.c_str(), &sample)) m_delegate->didAccelerate(sample);
    guard.lock();
  }
}

}  // namespace gx
