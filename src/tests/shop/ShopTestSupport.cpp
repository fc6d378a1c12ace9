#include "tests/shop/ShopTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "battle/GameMessages.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "data/PlayerProfile.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/services/ad/AdConnector.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/dialog/DialogManager.h"
#include "framework/services/interstitial/InterstitialConnector.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/InterstitialBackendAdColony.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"
#include "services/GameAnalytics.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"

namespace vorrak::test {

namespace {

using zqutil::InterstitialManager;

// These names start the recorded lines, and valueOf() builds its prefix from them too, so the two
// stay in step. The switch has no default, which lets a compiler that checks enum switches point
// out an unhandled service.
const char* serviceName(ServiceModuleWriter::Service service) {
  switch (service) {
    case ServiceModuleWriter::kInterstitials:
      return "interstitials";
    case ServiceModuleWriter::kVirtualCurrency:
      return "currency";
    case ServiceModuleWriter::kDialogs:
      return "dialogs";
  }
  return "?";
}

/// What the test network holds: per module the amount of its video (-1 a plain one), and how
/// often it was asked and played.
struct TestVideoNetwork {
  // A missing entry means that the module holds nothing, which differs from -1; showing a video
  // erases its entry.
  std::map<std::string, int> videos;
  std::map<std::string, int> requests;
  std::map<std::string, int> shows;
};

// The doubles and the connectors that the manager creates meet only here. The object outlives each
// test, so VideoServiceDouble resets it on both ends.
TestVideoNetwork& network() {
  static TestVideoNetwork s_network;
  return s_network;
}

// The receiver id is asked for on each call, because the doubles purge the manager and an id kept
// from before would belong to the old one.
void answer(int kind, const std::string& module, std::vector<std::string> args = {}) {
  zqinternal::NativeMessageHandler::fireNativeCallback(InterstitialManager::getInstance()->getReceiverId(), kind,
                                                       module, args, 0, nullptr);
}

// Only a negative amount is plain: -1 sends kReceived without arguments, while 5 sends
// kRewardedReceived with "5", and 0 still counts as a rewarded video.
void announce(const std::string& module, int amount) {
  if (amount < 0) {
    answer(InterstitialManager::kReceived, module);
  } else {
    answer(InterstitialManager::kRewardedReceived, module, {std::to_string(amount)});
  }
}

class TestVideoConnector : public zqinternal::InterstitialConnector {
 public:
  explicit TestVideoConnector(const std::string& moduleId)
      : InterstitialConnector(moduleId, "testvideo", "", zqinternal::BackendBridge()) {}

  void requestInterstitial() override {
    // Counted before the lookup, so that a request that fails is counted as well.
    ++network().requests[m_moduleId];
    auto video = network().videos.find(m_moduleId);
    if (video == network().videos.end()) {
      answer(InterstitialManager::kFailedToReceive, m_moduleId, {"1"});
    } else {
      announce(m_moduleId, video->second);
    }
  }
  bool isInterstitialReady() override { return network().videos.count(m_moduleId) > 0; }
  void showInterstitial() override {
    auto video = network().videos.find(m_moduleId);
    if (video != network().videos.end()) {
      // The amount is copied first because erasing invalidates the iterator. The entry goes before
      // the answers are fired, so whoever handles them finds the module no longer ready and has to
      // ask for a new video.
      const int amount = video->second;
      network().videos.erase(video);
      ++network().shows[m_moduleId];
      answer(InterstitialManager::kPresent, m_moduleId);
      if (amount >= 0) answer(InterstitialManager::kRewardedFinished, m_moduleId, {std::to_string(amount)});
    }
    // Sent in both cases: a show without a video gives a dismissal alone, with no kPresent, no
    // reward and no count in shows.
    answer(InterstitialManager::kDismissed, m_moduleId);
  }
};

// Registration happens during static initialization, so the name is known before a test body runs.
// It has to match the value that VideoServiceDouble writes for its modules.
const zqinternal::BackendRegistration<zqinternal::InterstitialConnector> kTestVideoBackend(
    "testvideo",
    [](const std::string& moduleId, const std::string&) -> std::unique_ptr<zqinternal::InterstitialConnector> {
      return std::make_unique<TestVideoConnector>(moduleId);
    });

// Borrowed from the test and null outside an AdServiceDouble's life, when logAd() drops its lines.
std::vector<std::string>* g_adLog = nullptr;

void logAd(const std::string& line) {
  if (g_adLog) g_adLog->push_back(line);
}

class TestAdConnector : public zqinternal::AdConnector {
 public:
  explicit TestAdConnector(const std::string& moduleId)
      : AdConnector(moduleId, "testads", "", zqinternal::BackendBridge()) {}

  void requestAd() override { logAd("ad request"); }
  void setAdVisibility(bool visible) override { logAd(std::string("ad visible ") + (visible ? "1" : "0")); }
  gx::GxSize getAdSize() override { return gx::GxSize(0, 0); }
  void startRemoveAdButtonAnimation() override { logAd("ad spinner start"); }
  void stopRemoveAdButtonAnimation(bool keepVisible) override {
    logAd(std::string("ad spinner stop ") + (keepVisible ? "1" : "0"));
  }
};

const zqinternal::BackendRegistration<zqinternal::AdConnector> kTestAdBackend(
    "testads", [](const std::string& moduleId, const std::string&) -> std::unique_ptr<zqinternal::AdConnector> {
      return std::make_unique<TestAdConnector>(moduleId);
    });

/// The services that the game's screens and battles configured while the tests ran go before
/// the program ends: their platform halves live in static objects that the exit would destroy
/// first (the game itself purges every singleton before it exits).
class AdServicesEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // The queue is drained after the purge, so that work the purge may still have put there is
    // done before the exit.
    AdServicesScope::purgeServices();
    zqplatform::MainDispatchQueue::drain();
  }
};

// The initializer is what matters here, as it registers the environment before the tests run.
// GoogleTest owns the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_adServicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new AdServicesEnvironment);

// Makes each value tell its field and platform: "admob-app" gives "admob-app-android",
// "admob-app-ios" and "admob-app-linux". Without the desktop the third value is empty.
ServiceModuleSettings::PerPlatform distinct(const std::string& field, bool withDesktop = true) {
  return {field + "-android", field + "-ios", withDesktop ? field + "-linux" : ""};
}

}  // namespace

RecordingModuleWriter::RecordingModuleWriter(bool forward) : m_forward(forward) { install(this); }

// Clears the installed writer instead of bringing back an earlier one, so the lives of two
// recorders must not overlap. VideoServiceDouble holds a recorder of its own and counts as one.
RecordingModuleWriter::~RecordingModuleWriter() { install(nullptr); }

// Like the other overrides, this records before it forwards, so the line stands ahead of those for
// calls that the real service makes in response.
void RecordingModuleWriter::setItemData(Service service, const std::string& key, const std::string& value) {
  record(std::string(serviceName(service)) + " " + key + "=" + value);
  if (m_forward) ServiceModuleWriter::setItemData(service, key, value);
}

void RecordingModuleWriter::addDelegate(Service service, LibraryDelegate* delegate) {
  record(std::string(serviceName(service)) + " delegate");
  if (m_forward) ServiceModuleWriter::addDelegate(service, delegate);
}

void RecordingModuleWriter::initialize(Service service) {
  record(std::string(serviceName(service)) + " initialize");
  if (m_forward) ServiceModuleWriter::initialize(service);
}

void RecordingModuleWriter::purgeDialogs() {
  record("dialogs purge");
  if (m_forward) ServiceModuleWriter::purgeDialogs();
}

void RecordingModuleWriter::requestCurrencyUpdate(const std::string& moduleId) {
  record("currency update " + moduleId);
  if (m_forward) ServiceModuleWriter::requestCurrencyUpdate(moduleId);
}

void RecordingModuleWriter::record(std::string line) {
  // The echo is served first, while the line still has its text; the move below gives that away.
  if (echo) echo->push_back(line);
  calls.push_back(std::move(line));
}

// Runs through all calls without stopping, so the last write wins: after "currency a=1" and
// "currency a=2" the key "a" gives "2". The "=" in the prefix keeps "a" from matching "ab=3". A
// key written with an empty value gives an empty string, not none.
std::optional<std::string> RecordingModuleWriter::valueOf(Service service, const std::string& key) const {
  const std::string prefix = std::string(serviceName(service)) + " " + key + "=";
  std::optional<std::string> value;
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) value = call.substr(prefix.size());
  return value;
}

ServiceModuleSettings distinctServiceSettings() {
  ServiceModuleSettings settings;
  settings.adColonyApplication = distinct("adcolony-app");
  settings.adColonyRewardedZone = distinct("zone-rewarded");
  settings.adColonyDoubleDailyZone = distinct("zone-daily");
  settings.adColonyInterstitialZone = distinct("zone-interstitial");
  settings.admobApplication = distinct("admob-app");
  settings.chartboostApplication = distinct("chartboost-app");
  settings.chartboostSignature = distinct("chartboost-signature");
  settings.sponsorpayApplication = distinct("sponsorpay-app", false);
  settings.sponsorpaySecurityToken = distinct("sponsorpay-token", false);
  settings.supersonicApplication = distinct("supersonic-app", false);
  settings.rateMeApplication = "store-id";
  settings.facebookPageUrl = "https://page.example/vorrak";
  return settings;
}

// The copies are taken in the initializer list, before the body clears anything. The service
// settings are saved although the constructor leaves them alone, so that a test's own changes to
// them are undone too.
AdServicesScope::AdServicesScope(const ServiceModuleSettings& settings)
    : m_adNetwork(zqplatform::adNetworkSettings()),
      m_offerwalls(zqplatform::offerwallSettings()),
      m_services(zqplatform::serviceSettings()),
      m_moduleSettings(serviceModuleSettings()) {
  // Purged before the settings change, so that services created from here on are configured from
  // the given ones.
  purgeServices();
  zqplatform::adNetworkSettings().sandboxFile.clear();
  zqplatform::offerwallSettings().catalogueFile.clear();
  zqplatform::offerwallSettings().rewardServerUrl.clear();
  serviceModuleSettings() = settings;
}

// Purging and draining come first, while the test's settings are still in force, so that late work
// does not run against the restored ones. The clock and the ads override are cleared in case the
// test set them.
AdServicesScope::~AdServicesScope() {
  purgeServices();
  zqplatform::MainDispatchQueue::drain();
  LibraryDelegate::setClock(nullptr);
  LibraryDelegate::setHasAdsOverride(std::nullopt);
  zqplatform::adNetworkSettings() = m_adNetwork;
  zqplatform::offerwallSettings() = m_offerwalls;
  zqplatform::serviceSettings() = m_services;
  serviceModuleSettings() = m_moduleSettings;
}

// The open offerwall screen is closed while the delegates and the currency manager still exist.
// The delegates go before the services they were configured on, and the AdColony state comes last
// because it is shared state that purging the managers does not cover.
void AdServicesScope::purgeServices() {
  if (zqplatform::OfferwallScreen* screen = zqplatform::OfferwallScreen::shownScreen()) screen->close();
  LibraryDelegate::purgeInstance();
  PurchaseDelegate::purgeInstance();
  InterstitialManager::purgeInstance();
  zqutil::VirtualCurrencyManager::purgeInstance();
  zqutil::DialogManager::purgeInstance();
  zqutil::AdManager::purgeInstance();
  zqutil::BillingManager::purgeInstance();
  zqplatform::InterstitialBackendAdColony::resetSharedState();
}

VideoServiceDouble::VideoServiceDouble(std::initializer_list<std::string> modules) {
  // It plays the declared network's side.
  LibraryDelegate::setAdNetworkOverride(true);
  // The member m_writer is already installed when this body runs, so if getInstance() below
  // creates the delegate, its configuration ends up in the recorder.
  network() = TestVideoNetwork();
  InterstitialManager::purgeInstance();
  InterstitialManager* manager = InterstitialManager::getInstance();
  // The modules are named and the delegate added before initialize(), so that both are in place
  // when the service starts and the first answers can reach the delegate.
  for (const std::string& module : modules) manager->setItemData("module." + module, "testvideo");
  manager->addDelegate(LibraryDelegate::getInstance());
  manager->initialize();
}

VideoServiceDouble::~VideoServiceDouble() {
  // The connectors go before the state they read is reset. m_writer is destroyed only after this
  // body, so it stays installed during the purge.
  InterstitialManager::purgeInstance();
  network() = TestVideoNetwork();
  LibraryDelegate::setAdNetworkOverride(std::nullopt);
}

void VideoServiceDouble::offer(const std::string& module, int amount) {
  // Stored before it is announced, so a show prompted by the announcement finds the video. A
  // second offer replaces the first, as a module holds one video at most.
  network().videos[module] = amount;
  announce(module, amount);
}

void VideoServiceDouble::offerPlain(const std::string& module) {
  network().videos[module] = -1;
  announce(module, -1);
}

int VideoServiceDouble::requests(const std::string& module) const {
  // A lookup with find() adds no entry, so asking about a module that was never used gives 0 and
  // leaves the counts as they are.
  auto found = network().requests.find(module);
  return found == network().requests.end() ? 0 : found->second;
}

int VideoServiceDouble::shows(const std::string& module) const {
  auto found = network().shows.find(module);
  return found == network().shows.end() ? 0 : found->second;
}

AdServiceDouble::AdServiceDouble(std::vector<std::string>* log) {
  zqutil::AdManager::purgeInstance();
  zqutil::AdManager* ads = zqutil::AdManager::getInstance();
  ads->setItemData("module.Ads", "testads");
  ads->initialize();
  // Set after initialize(), so whatever the service asks of the module while starting stays out of
  // the log. The vector has to outlive this object.
  g_adLog = log;
}

AdServiceDouble::~AdServiceDouble() {
  // Cleared before the purge, so that calls made while the service is taken down do not reach the
  // test's vector.
  g_adLog = nullptr;
  zqutil::AdManager::purgeInstance();
}

MessageRecorder::MessageRecorder(std::initializer_list<int> types) {
  for (int type : types) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
}

// One call without a type answers the registrations made for each type, so that the dispatcher
// keeps no pointer to a destroyed recorder.
MessageRecorder::~MessageRecorder() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void MessageRecorder::handleEvent(const Message& message) {
  std::string line = std::to_string(message.getType()) + " " + std::to_string(message.getFirstValue()) + " " +
                     std::to_string(message.getSecondValue());
  // The class of the message decides the suffix, not its type number: type 12 with the values 3
  // and 0 and the string "Ads" becomes "12 3 0 Ads". A player message with a null player ends in "
  // none", and other classes get no suffix.
  if (const auto* module = dynamic_cast<const CustomValueMessage<std::string>*>(&message)) {
    line += " " + module->getValue();
  } else if (const auto* player = dynamic_cast<const PlayerMessage*>(&message)) {
    line += player->getPlayer() ? " player" : " none";
  }
  if (echo) echo->push_back(line);
  heard.push_back(line);
}

std::vector<std::string> MessageRecorder::take() {
  std::vector<std::string> taken;
  // The swap empties heard, so the next call returns only later messages; the echo vector keeps
  // its lines.
  taken.swap(heard);
  return taken;
}

AnalyticsHits::AnalyticsHits() : m_oldHitFile(zqplatform::serviceSettings().analyticsHitFile) {
  // The file and the consent are set before configure(), so that analytics starts with both. m_dir
  // is declared before m_oldHitFile and is therefore ready here.
  zqplatform::serviceSettings().analyticsHitFile = m_dir.file("hits.jsonl");
  PlayerProfile::getInstance()->setAnalyticsAccepted(true);
  GameAnalytics::configure();
  zqplatform::MainDispatchQueue::drain();
}

AnalyticsHits::~AnalyticsHits() {
  // The path is put back only after the purge and the drain, so hits still queued do not land in
  // the previous file. The folder is a member and lasts until this body is done.
  zqutil::AnalyticsManager::purgeInstance();
  zqplatform::MainDispatchQueue::drain();
  zqplatform::serviceSettings().analyticsHitFile = m_oldHitFile;
}

std::vector<std::string> AnalyticsHits::take() {
  // Brings hits that are still queued into the file before it is read. If there is no file, the
  // loop below ends at once and the list is empty.
  zqplatform::MainDispatchQueue::drain();
  std::vector<std::string> hits;
  std::ifstream file(m_dir.file("hits.jsonl"));
  // A line has to match as a whole, and events match only with the value 0; other lines are
  // skipped. Category "shop", action "item" and label "gold" become "shop item=gold".
  static const std::regex kEvent(
      R"re(\{"hit":"event","category":"([^"]*)","action":"([^"]*)","label":"([^"]*)","value":0\})re");
  static const std::regex kView(R"re(\{"hit":"screenview","screen":"([^"]*)"\})re");
  for (std::string line; std::getline(file, line);) {
    std::smatch match;
    if (std::regex_match(line, match, kEvent)) {
      hits.push_back(match.str(1) + " " + match.str(2) + "=" + match.str(3));
    } else if (std::regex_match(line, match, kView)) {
      hits.push_back("view " + match.str(1));
    }
  }
  // Closed before it is removed, since some platforms refuse to delete an open file. Removing it
  // makes the next call start after these hits.
  file.close();
  std::filesystem::remove(m_dir.file("hits.jsonl"));
  return hits;
}

}  // namespace vorrak::test
