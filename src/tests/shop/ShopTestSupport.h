#ifndef VORRAK_TESTS_SHOP_SHOPTESTSUPPORT_H
#define VORRAK_TESTS_SHOP_SHOPTESTSUPPORT_H

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "core/IGameEventReceiver.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"
#include "shop/ServiceModuleSettings.h"
#include "shop/ServiceModuleWriter.h"

namespace vorrak::test {

/// Records what LibraryDelegate configures, one line per call: "<service> <key>=<value>",
/// "<service> delegate", "<service> initialize", "dialogs purge" and "currency update
/// <module>", with the services "interstitials", "currency" and "dialogs". Installed for its
/// lifetime; with `forward` the calls also reach the real services.
class RecordingModuleWriter : public ServiceModuleWriter {
 public:
  explicit RecordingModuleWriter(bool forward = false);
  ~RecordingModuleWriter() override;

  void setItemData(Service service, const std::string& key, const std::string& value) override;
  void addDelegate(Service service, LibraryDelegate* delegate) override;
  void initialize(Service service) override;
  void purgeDialogs() override;
  void requestCurrencyUpdate(const std::string& moduleId) override;

  /// The value last written for the key to the service; none when it was never written.
  std::optional<std::string> valueOf(Service service, const std::string& key) const;

  std::vector<std::string> calls;
  /// Also gets every line, when set.
  std::vector<std::string>* echo = nullptr;

 private:
  void record(std::string line);

  bool m_forward;
};

/// Service settings whose every value is its own: "<field>-android", "<field>-ios" and
/// "<field>-linux" (the offerwall networks' desktop values left to the offerwall settings).
ServiceModuleSettings distinctServiceSettings();

/// The game's ad, offerwall and dialog services as one test sees them: no ad sandbox, offer
/// catalogue or reward server, the given service settings, the real clock and `hasAds`; and
/// afterwards nothing left of the delegates, the services they configured or the ad network.
class AdServicesScope {
 public:
  explicit AdServicesScope(const ServiceModuleSettings& settings = ServiceModuleSettings());
  ~AdServicesScope();
  AdServicesScope(const AdServicesScope&) = delete;
  AdServicesScope& operator=(const AdServicesScope&) = delete;

  /// Purges the delegates and every service they reach.
  static void purgeServices();

 private:
  zqplatform::AdNetworkSettings m_adNetwork;
  zqplatform::OfferwallSettings m_offerwalls;
  zqplatform::ServiceSettings m_services;
  ServiceModuleSettings m_moduleSettings;
};

/// A video network that the test plays. The named interstitial modules run on it, with the
/// game's delegate as the service's delegate (the delegate's own configuration of the outside
/// networks is recorded, not applied). A module holds a video once the test offers one; a
/// request without one fails; a shown video plays to its end at once. Answers reach the
/// delegate on the next frame, as the real network's do.
class VideoServiceDouble {
 public:
  explicit VideoServiceDouble(std::initializer_list<std::string> modules);
  ~VideoServiceDouble();
  VideoServiceDouble(const VideoServiceDouble&) = delete;
  VideoServiceDouble& operator=(const VideoServiceDouble&) = delete;

  /// The module holds a rewarded video worth `amount` and says so.
  void offer(const std::string& module, int amount);
  /// The module holds a plain interstitial and says so.
  void offerPlain(const std::string& module);
  /// How often the module was asked for a video.
  int requests(const std::string& module) const;
  /// How often a video of the module was played.
  int shows(const std::string& module) const;

 private:
  RecordingModuleWriter m_writer;
};

/// Records the messages of some types as "<type> <first> <second>", followed by " <module>"
/// for a message carrying a module id and " player" or " none" for a player message.
class MessageRecorder : public IGameEventReceiver {
 public:
  explicit MessageRecorder(std::initializer_list<int> types);
  ~MessageRecorder() override;
  void handleEvent(const Message& message) override;
  std::vector<std::string> take();

  std::vector<std::string> heard;
  /// Also gets every line, when set.
  std::vector<std::string>* echo = nullptr;
};

/// A banner service whose one module records what the game asks of it into `log`: "ad
/// request", "ad visible <0|1>", "ad spinner start", "ad spinner stop <keep 0|1>".
class AdServiceDouble {
 public:
  explicit AdServiceDouble(std::vector<std::string>* log);
  ~AdServiceDouble();
  AdServiceDouble(const AdServiceDouble&) = delete;
  AdServiceDouble& operator=(const AdServiceDouble&) = delete;
};

/// The analytics events the game sends, recorded with the profile's consent into a file of the
/// test's own.
class AnalyticsHits {
 public:
  AnalyticsHits();
  ~AnalyticsHits();
  AnalyticsHits(const AnalyticsHits&) = delete;
  AnalyticsHits& operator=(const AnalyticsHits&) = delete;

  /// The parameters of the events recorded since the last call, as "<event> <name>=<value>",
  /// and "view <screen>" for screen views.
  std::vector<std::string> take();

 private:
  gxtest::TempDir m_dir;
  std::string m_oldHitFile;
};

}  // namespace vorrak::test

#endif
