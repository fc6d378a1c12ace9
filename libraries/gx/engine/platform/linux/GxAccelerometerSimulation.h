#ifndef GX_PLATFORM_LINUX_GXACCELEROMETERSIMULATION_H
#define GX_PLATFORM_LINUX_GXACCELEROMETERSIMULATION_H

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "input/GxAccelerometer.h"

namespace gx {

class GxAccelerometerDispatcher;

/// Stands in for the device's accelerometer: a thread receives text datagrams
/// ("name,timestamp,x,y,z") on a UDP port and the main thread turns them into samples.
class GxAccelerometerSimulation {
 public:
  static constexpr int kDefaultPort = 10552;
  /// Longest datagram read; longer ones are cut.
  static constexpr int kMaxDatagram = 1024;

  /// Creates and starts the simulation on first use.
  static GxAccelerometerSimulation* getAccelerometer();
  /// The simulation when it has been started, else null.
  static GxAccelerometerSimulation* existingAccelerometer();
  /// Stops the receiving thread and closes the socket.
  static void shutdown();
  /// Settings read when the simulation starts: the address to listen on (loopback unless set)
  /// and the port (0 = any free port).
  static void setListenAddress(const std::string& address);
  static void setPort(int port);

  /// Fields 1 to 4 are timestamp, x, y, z; false for fewer than five fields. Bad numbers read as 0.
  static bool parseDatagram(const char* text, GxAcceleration* out);

  /// Not owned; null detaches and later samples are dropped.
  void setDelegate(GxAccelerometerDispatcher* delegate) { m_delegate = delegate; }
  GxAccelerometerDispatcher* delegate() const { return m_delegate; }
  /// Accepted; samples still arrive only as datagrams do.
  void setUpdateInterval(double interval) { m_updateInterval = interval; }
  /// Main thread: delivers every waiting sample in arrival order.
  void processPending();
  /// The bound port, or -1 when the socket could not be opened.
  int boundPort() const { return m_boundPort; }

  ~GxAccelerometerSimulation();

 private:
  GxAccelerometerSimulation();
  void threadLoop();

  int m_socket = -1;
  int m_boundPort = -1;
  std::thread m_thread;
  std::atomic<bool> m_exiting{false};
  GxAccelerometerDispatcher* m_delegate = nullptr;
  double m_updateInterval = 0;
  std::mutex m_lock;  ///< guards m_pending
  std::deque<std::string> m_pending;
};

}  // namespace gx

#endif
