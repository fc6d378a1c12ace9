/*
 * Sends text datagrams over loopback UDP to the accelerometer simulation and checks the samples
 * that reach a delegate. Setting a delegate on GxAccelerometer brings the simulation's socket into
 * being; send() then writes to its bound port, and waitFor() keeps calling processPending() until
 * enough samples have been recorded. Simulation and dispatcher are process-wide, so the fixture
 * tears both down after each test. The parser is also tested on its own, without a socket.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "input/GxAccelerometer.h"
#include "platform/linux/GxAccelerometerDispatcher.h"
#include "platform/linux/GxAccelerometerSimulation.h"

namespace {

class Samples : public gx::GxAccelerometerDelegate {
 public:
  // Stores a copy, so the samples remain valid after the callback whatever happens to the object
  // passed in.
  void didAccelerate(gx::GxAcceleration* value) override { seen.push_back(*value); }
  std::vector<gx::GxAcceleration> seen;
};

class GxAccelerometerTest : public testing::Test {
 protected:
  // Port 0 lets the kernel choose a free port, so tests do not collide with another process.
  // send() reads the real number from boundPort().
  void SetUp() override { gx::GxAccelerometerSimulation::setPort(0); }
  void TearDown() override {
    gx::GxAccelerometerDispatcher::destroy();
    gx::GxAccelerometerSimulation::shutdown();
    // The port is static state, so the default has to be put back for whatever runs next.
    gx::GxAccelerometerSimulation::setPort(gx::GxAccelerometerSimulation::kDefaultPort);
  }
  // A delegate must have been set first: without one in this test there is no simulation to ask
  // for its port.
  static void send(const std::string& text) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(gx::GxAccelerometerSimulation::existingAccelerometer()->boundPort()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);
  }
  // Turns the main loop until `count` samples arrived or two seconds passed.
  void waitFor(size_t count) {
    for (int i = 0; i < 200 && samples.seen.size() < count; ++i) {
      gx::GxAccelerometerSimulation::existingAccelerometer()->processPending();
      // The pause is skipped once the count is reached. Running out of time is not reported here,
      // so callers check the number of samples themselves.
      if (samples.seen.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  gx::GxAccelerometer accelerometer;
  Samples samples;
};

TEST_F(GxAccelerometerTest, NothingListensUntilEnabledThenOnlyOnLoopback) {
  EXPECT_EQ(gx::GxAccelerometerSimulation::existingAccelerometer(), nullptr);
  accelerometer.setDelegate(&samples);
  gx::GxAccelerometerSimulation* simulation = gx::GxAccelerometerSimulation::existingAccelerometer();
  ASSERT_NE(simulation, nullptr);
  ASSERT_GT(simulation->boundPort(), 0);
  // The kernel's table of UDP sockets names the local address of ours: 127.0.0.1.
  char expected[32];
  std::snprintf(expected, sizeof(expected), "0100007F:%04X", simulation->boundPort());
  std::ifstream table("/proc/net/udp");
  std::string line;
  bool found = false;
  while (std::getline(table, line)) found = found || line.find(expected) != std::string::npos;
  EXPECT_TRUE(found) << expected;
}

TEST_F(GxAccelerometerTest, DatagramBecomesSampleTurnedToTheOrientation) {
  accelerometer.setDelegate(&samples);
  accelerometer.setAccelerometerInterval(1.0f / 60);
  // The fields are a name, the timestamp, then x, y and z.
  send("a,12.5,0.1,-0.2,-0.98");
  waitFor(1);
  ASSERT_EQ(samples.seen.size(), 1u);
  EXPECT_DOUBLE_EQ(samples.seen[0].x, 0.1);
  EXPECT_DOUBLE_EQ(samples.seen[0].y, -0.2);
  EXPECT_DOUBLE_EQ(samples.seen[0].z, -0.98);
  EXPECT_DOUBLE_EQ(samples.seen[0].timestamp, 12.5);

  gx::GxAccelerometerDispatcher::sharedAccelerometerDispatcher()->setInterfaceOrientation(
      gx::kGxOrientationLandscapeRight);
  send("a,13,0.1,-0.2,-0.98");
  send("b,14,0.3,0.4,0");
  waitFor(3);
  ASSERT_EQ(samples.seen.size(), 3u);
  // Landscape right turns the axes by a quarter: the new x is the negated y, -(-0.2) = 0.2, and
  // the new y is the old x, 0.1.
  EXPECT_DOUBLE_EQ(samples.seen[1].x, 0.2);
  EXPECT_DOUBLE_EQ(samples.seen[1].y, 0.1);
  EXPECT_DOUBLE_EQ(samples.seen[2].timestamp, 14);  // arrival order kept
}

TEST_F(GxAccelerometerTest, DetachedDelegateDropsSamples) {
  accelerometer.setDelegate(&samples);
  accelerometer.setDelegate(nullptr);
  send("a,1,1,1,1");
  // Nothing can arrive while detached, so this turns the loop for the whole wait: time enough
  // for the first datagram to be read and dropped rather than kept for the next delegate.
  waitFor(1);
  EXPECT_TRUE(samples.seen.empty());

  accelerometer.setDelegate(&samples);
  send("a,2,1,1,1");
  waitFor(1);
  // One more turn after the expected sample, so that a wrongly kept first datagram would have a
  // chance to show up in the count.
  gx::GxAccelerometerSimulation::existingAccelerometer()->processPending();
  ASSERT_EQ(samples.seen.size(), 1u);
  EXPECT_DOUBLE_EQ(samples.seen[0].timestamp, 2);
}

// Three fields are too few and are refused. In the third row "t", "x" and the empty field each
// read as 0, 0.5 lands in z, and the sixth field is ignored.
TEST(GxAccelerometerParseTest, FieldsAndMalformedInput) {
  struct Row {
    const char* text;
    bool ok;
    double timestamp, x, y, z;
  } rows[] = {
      {"a,12.5,0.1,-0.2,-0.98", true, 12.5, 0.1, -0.2, -0.98},
      {"1,2,3", false, 0, 0, 0, 0},
      {"n,t,x,,0.5,extra", true, 0, 0, 0, 0.5},
      {"", false, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    gx::GxAcceleration out{};
    ASSERT_EQ(gx::GxAccelerometerSimulation::parseDatagram(row.text, &out), row.ok);
    // The output is compared only after a successful parse; what a refused one leaves there is not
    // specified.
    if (!row.ok) continue;
    EXPECT_DOUBLE_EQ(out.timestamp, row.timestamp);
    EXPECT_DOUBLE_EQ(out.x, row.x);
    EXPECT_DOUBLE_EQ(out.y, row.y);
    EXPECT_DOUBLE_EQ(out.z, row.z);
  }
}

}  // namespace
