#ifndef VORRAK_TESTS_SCENES_REMOTECONFIGURATIONSERVER_H
#define VORRAK_TESTS_SCENES_REMOTECONFIGURATIONSERVER_H

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "data/PlayerProfile.h"
#include "framework/core/LambdaReceiver.h"
#include "framework/core/tests/LoopbackServer.h"
#include "scenes/SplashScene.h"

namespace vorrak::test {

/// The maker's configuration server on the loopback interface, for the scope: it serves a
/// remote configuration whose offer timeout is 12, so its arrival shows in the profile. The
/// framework's lambda receiver, which hears the answer, is registered.
class RemoteConfigurationServer {
 public:
  RemoteConfigurationServer() {
    server.server.Get("/vorrak/ios/config.plist", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content(kConfiguration, "application/xml");
    });
    server.start();
    m_saved = SplashScene::configurationServer();
    SplashScene::configurationServer() = server.url("");
    zqinternal::LambdaReceiver* receiver = zqinternal::LambdaReceiver::getInstance();
    if (receiver->getReceiverId() == 0) receiver->registerReceiver();
  }
  ~RemoteConfigurationServer() { SplashScene::configurationServer() = m_saved; }

  static constexpr const char* kConfiguration =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>offers</key><dict>"
      "<key>timeout</key><string>12</string></dict></dict></plist>";

  static bool arrived() { return PlayerProfile::getInstance()->getOfferTimeout() == 12; }

  /// Runs `frame` until a request was made and its answer reached the profile; false when that
  /// does not happen within a few seconds. The request holds the splash scene until it answers.
  template <typename Frame>
  bool waitForAnswer(Frame&& frame, const std::atomic<int>& made) {
    for (int i = 0; i < 2500; ++i) {
      if (made.load() > 0 && arrived()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frame();
    }
    return false;
  }
  template <typename Frame>
  bool waitForAnswer(Frame&& frame) {
    return waitForAnswer(frame, requests);
  }

  zqtest::LoopbackServer server;
  std::atomic<int> requests{0};

 private:
  std::string m_saved;
};

}  // namespace vorrak::test

#endif
