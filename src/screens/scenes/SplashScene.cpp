/*
 * Brings the game up behind a logo and then hands the stage to the next scene. init builds the
 * picture, and update works through numbered steps, each doing one piece of loading before it
 * names the next. The order matters: the texts come before the label that shows one, and the game
 * data before the hand-over. Settings reach the player profile through applyRemoteConfiguration,
 * from the local dictionary first and a remote one later. The server address and the replacement
 * for the intro are kept in function-local statics, so they must be set before the step that reads
 * them.
 */
#include "scenes/SplashScene.h"

#include <iterator>
#include <string>

#include "GxDirector.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "data/LanguageParser.h"
#include "data/LevelData.h"
#include "data/LocalNotification.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/TextureLookup.h"
#include "framework/core/Configuration.h"
#include "framework/core/Framework.h"
#include "framework/core/GxDictionaryExtensions.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/haptics/HapticsManager.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scenes/IntroScene.h"
#include "scenes/MainMenuScene.h"
#include "services/GameAnalytics.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "shop/StoreCatalogueChoice.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/CutsceneReplayPanel.h"
#include "ui/PerformanceTable.h"
#include "units/AnimationTable.h"
#include "worldmap/WorldMapData.h"

namespace vorrak {

namespace {

constexpr const char* kLogo = "gfx/menu/zq_logo";
constexpr int kLabelFontStyle = 0;
constexpr int kLabelSizeStyle = 15;

constexpr const char* kBillingModule = "MyBilling";
// The store's products: five gold packs, then double experience, double regeneration and no ads.
constexpr const char* kConsumableProducts[] = {"com.zq.vorrak.gold_pack_1_p", "com.zq.vorrak.gold_pack_2_p",
                                               "com.zq.vorrak.gold_pack_3_p", "com.zq.vorrak.gold_pack_4_p",
                                               "com.zq.vorrak.gold_pack_5_p"};
constexpr const char* kManagedProducts[] = {"com.zq.vorrak.double_xp_p", "com.zq.vorrak.double_regen_p",
                                            "com.zq.vorrak.remove_ads_p"};

// Appended to configurationServer() as it stands. The path brings its own leading slash, so the
// server is to be given without one at its end.
constexpr const char* kRemoteConfigurationPath = "/vorrak/ios/config.plist";

constexpr const char* kIntroScript = "gfx/cinegraphs/intro/intro_sequence_standard.csv";

// Each finished phase is logged with its name; its time is not measured.
void logPhase(const char* phase) { gx::engineLog("time %-20s: %6.2f sec", phase, 0.0); }

// The dictionary under `key`, or null when there is none or it is something else.
gx::GxDictionary* dictionaryOf(gx::GxDictionary* parent, const std::string& key) {
  return dynamic_cast<gx::GxDictionary*>(parent->objectForKey(key));
}

// Calls `store` with each entry of the dictionary whose value is text, read as an integer.
template <typename Store>
void forEachNumber(gx::GxDictionary* dictionary, Store&& store) {
  // Null counts as an empty dictionary, so the result of dictionaryOf can be passed in without a
  // check.
  if (!dictionary) return;
  gx::GxDictionaryEntry* entry = nullptr;
  GX_DICT_FOREACH(dictionary, entry) {
    if (auto* text = dynamic_cast<gx::GxString*>(entry->getObject()))
      store(std::string(entry->getStrKey()), text->intValue());
  }
}

// The value under `key` read as an integer; nothing unless it is text.
template <typename Store>
void withNumber(gx::GxDictionary* dictionary, const char* key, Store&& store) {
  if (!dictionary) return;
  if (auto* text = dynamic_cast<gx::GxString*>(dictionary->objectForKey(key))) store(text->intValue());
}

// Built on first use and kept for the whole run, so a creator can be set before any splash scene
// exists. The reference lets the setter write the object that handOver reads.
SceneCreator& introReplacement() {
  static SceneCreator creator;
  return creator;
}

}  // namespace

std::string& SplashScene::configurationServer() {
  static std::string server;
  return server;
}

// Writes to the profile just the values it finds, so a setting the dictionary lacks keeps its
// earlier value. It can therefore run twice in a start: startServices passes the local settings,
// and those arriving through onRemoteConfiguration then win where both name the same one.
void SplashScene::applyRemoteConfiguration(gx::GxObject* configuration) {
  auto* root = dynamic_cast<gx::GxDictionary*>(configuration);
  if (!root) return;
  PlayerProfile* profile = PlayerProfile::getInstance();
  zqutil::Configuration* features = zqutil::Configuration::getInstance();

  forEachNumber(dictionaryOf(root, "offerwall"),
                [&](const std::string& key, int value) { profile->setOfferwallWeight(key, value); });
  // A feature can rename the section with the interstitial weights; without a name,
  // "interstitial.manager" is read. The section "interstitial" further down is a separate one, for
  // the refresh and timer values.
  std::string interstitials = features->getFeatureName(zqutil::Configuration::kInterstitialManagerKey);
  if (interstitials.empty()) interstitials = "interstitial.manager";
  forEachNumber(dictionaryOf(root, interstitials),
                [&](const std::string& key, int value) { profile->setInterstitialWeight(key, value); });
  gx::GxDictionary* interstitial = dictionaryOf(root, "interstitial");
  withNumber(interstitial, "interstitial.refresh", [&](int value) { profile->setInterstitialRefresh(value); });
  withNumber(interstitial, "supersonic.timer", [&](int value) { profile->setSupersonicTimer(value); });
  // Two kinds of key share this section. In "video.weight" the ending takes 7 of the 12
  // characters, so the first 5, "video", name the offer that gets the weight. The size test is
  // strict, which keeps a bare ".weight" from setting a weight under an empty name. Keys that are
  // neither a weight nor "timeout" are ignored.
  forEachNumber(dictionaryOf(root, "offers"), [&](const std::string& key, int value) {
    static const std::string kWeight = ".weight";
    if (key.size() > kWeight.size() && key.compare(key.size() - kWeight.size(), kWeight.size(), kWeight) == 0)
      profile->setOfferWeight(key.substr(0, key.size() - kWeight.size()), value);
    else if (key == "timeout")
      profile->setOfferTimeout(value);
  });
  const std::string rateMe = features->getFeatureName("config.key.rateme");
  if (gx::GxDictionary* timeouts = rateMe.empty() ? nullptr : dictionaryOf(root, rateMe)) {
    // The new timeouts replace the old ones as a whole, unlike the weights above, which are set
    // key by key. Clearing waits until the section is found, so a configuration without it leaves
    // the timeouts alone.
    profile->clearRateMeTimeouts();
    forEachNumber(timeouts, [&](const std::string& key, int value) { profile->setRateMeTimeout(key, value); });
  }
  withNumber(dictionaryOf(root, "analytics"), "popup.interval",
             [&](int value) { profile->setAnalyticsPopupInterval(value); });
  withNumber(dictionaryOf(root, "social.gaming"), "popup.interval",
             [&](int value) { profile->setSocialPopupInterval(value); });
}

// An instance method because configureServices passes a target and a selector; the work itself
// needs no scene.
void SplashScene::onRemoteConfiguration(gx::GxObject* configuration) { applyRemoteConfiguration(configuration); }

SplashScene* SplashScene::create() {
  auto* scene = new SplashScene();
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return gx::gxAutorelease(scene);
}

bool SplashScene::init() {
  if (!LoadingScene::init()) return false;
  // Both lists are set after the base init, so they hold whatever it did to them. The skeletons of
  // the party are requested in loadGameData instead of through this list.
  m_texturePreloads = getMenuSheets();
  m_skeletonPreloads.clear();
  NotificationListener::rescheduleAll();
  installCinematicReplay();
  initSplashUi();
  loadPerformanceTable();
  return true;
}

// Places everything relative to the window: at 480 by 320 the logo's centre lies at (240, 160) and
// the label's lower edge at y 16. A missing logo or label is left out, and the start-up runs all
// the same.
void SplashScene::initSplashUi() {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  addChild(gx::GxLayerColor::create(gx::gxColor4B{255, 255, 255, 255}, window.width, window.height), -1);

  if (gx::GxTexture2D* texture = loadTextureByBaseName(kLogo, 0)) {
    m_art = gx::GxSprite::createWithTexture(texture);
    m_art->retain();
    m_art->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_art->setPosition(gx::GxPoint(window.width * 0.5f, window.height * 0.5f));
    addChild(m_art);
  }

  // Created without text because the localized strings are loaded in step 1, where loadTexts fills
  // it in. The anchor at the bottom centre keeps it centred when its width changes.
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create("", getFontForStyle(kLabelFontStyle), static_cast<float>(getFontSize(kLabelSizeStyle)));
  if (!label) return;
  label->setColor(gx::gxColor3B{0, 0, 0});
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.0f));
  label->setPosition(gx::GxPoint(window.width * 0.5f, window.height * 0.05f));
  m_label = label;
  m_label->retain();
  addChild(label);
}

void SplashScene::onEnter() {
  LoadingScene::onEnter();
  GameAnalytics::enterRootScreen("SplashScene");
}

// Gives up the reference that initSplashUi took on the logo. The pointer becomes null, so getLogo
// returns null from here on and a second exit releases nothing more.
void SplashScene::onExit() {
  LoadingScene::onExit();
  GX_SAFE_RELEASE_NULL(m_art);
}

// Runs one case per call, and the next frame takes up the step it named. Numbers without a case do
// nothing, which is how the scene idles at 17 after the hand-over. The elapsed time plays no part.
void SplashScene::update(float dt) {
  switch (m_step) {
    case 0:
      setStep(1);
      break;
    case 1:
      loadTexts();
      setStep(4);
      break;
    case 4:
      configureServices();
      setStep(6);
      break;
    case 6:
      loadSounds();
      setStep(7);
      break;
    case 7:
      // The step stays at 7 while this returns false, so the phase is logged once, at the end of
      // the textures.
      if (loadNextTexture()) {
        logPhase("LOADING_IMAGES");
        setStep(8);
      }
      break;
    case 8:
      if (loadNextSkeleton()) setStep(9);
      break;
    case 9:
      loadGameData();
      setStep(15);
      break;
    case 15:
      setStep(16);
      break;
    case 16:
      handOver();
      setStep(17);
      break;
    default:
      break;
  }
}

void SplashScene::loadTexts() {
  {
    zqutil::LanguageParserOSXStrings parser;
    loadLanguage(parser, "l10n");
  }
  logPhase("LOADING_TEXT");
  if (auto* label = dynamic_cast<gx::GxLabelTTF*>(m_label)) label->setString(getLocalizedText("T_GAME_LOADING"));
}

// The order counts: the catalogue, the product data and PurchaseDelegate are in place before
// initialize, and availability is asked after it. The local settings are applied last, still ahead
// of the remote ones that configureServices asks for.
void SplashScene::startServices() {
  zqutil::BillingManager* billing = zqutil::BillingManager::getInstance();
  // Once per run: the services refuse their settings once started.
  if (billing->isInitialized()) return;
  GameAnalytics::configure();

  chooseStoreCatalogue();
  const std::string module(kBillingModule);
  billing->setItemData("module." + module, "appstore");
  // The key ends in the array position, counted from 0:
  // "MyBilling.billingmanager.consumable.item.0" gets the first gold pack. Reordering the array
  // moves products to other keys.
  for (size_t i = 0; i < std::size(kConsumableProducts); ++i)
    billing->setItemData(module + ".billingmanager.consumable.item." + std::to_string(i), kConsumableProducts[i]);
  for (size_t i = 0; i < std::size(kManagedProducts); ++i)
    billing->setItemData(module + ".billingmanager.managed.item." + std::to_string(i), kManagedProducts[i]);
  billing->setItemData(module + ".billingmanager.debug.logs", "false");
  // Made now, it joins the default module before the modules start, so it hears the
  // support answer.
  PurchaseDelegate::getInstance();
  billing->initialize();
  billing->requestInAppPurchaseAvailable("");
  // Its first use writes the ad, interstitial, offerwall and dialog modules' settings.
  LibraryDelegate::getInstance();

  zqutil::Configuration* configuration = zqutil::Configuration::getInstance();
  applyRemoteConfiguration(configuration->getRootDictionary());
}

// Looks for the address in two places: the feature's own url wins, and the configured server with
// the fixed path stands in for it. With neither, the settings applied by startServices remain in
// force.
void SplashScene::configureServices() {
  startServices();
  zqutil::Configuration* configuration = zqutil::Configuration::getInstance();
  // Without a "config.plist" no feature names an address.
  std::string url =
      configuration->getRootDictionary() ? configuration->getFeatureValue("config.key.online.plist", "url") : "";
  if (url.empty() && !configurationServer().empty()) url = configurationServer() + kRemoteConfigurationPath;
  if (url.empty()) {
    gx::engineLog("No configuration server set: the remote configuration is skipped");
    return;
  }
  zqutil::GxDictionaryExtensions::create(url.c_str(), this, GX_CALLFUNCO_SELECTOR(SplashScene::onRemoteConfiguration));
}

void SplashScene::loadSounds() {
  SoundSystem::getInstance();
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->loadSound("vocals", "units/vocals/player/voc_player_select_1");
  engine->loadSound("ui", "bgm/worldmap/cue_map_random_encounter");
  engine->loadSound("ui", "objects/sfx_collect_gold_1");
  logPhase("LOADING_SOUNDS");
}

void SplashScene::loadGameData() {
  // From the first require on, the scripts and formulas find the game's Lua API.
  InteractableObjectScriptManager::installRegisterHook();
  loadAnimationTable();
  NameTableSet nameTables;
  LevelData::loadAllFiles(nameTables);
  WorldMapData::getInstance();
  PlayerProfile* profile = PlayerProfile::getInstance();
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  // The player's stored volumes reach the engine before the hand-over, so the intro starts with
  // them.
  engine->setVolume(zqutil::kEffectsChannel, profile->getSoundVolume());
  engine->setVolume(zqutil::kMusicChannel, profile->getMusicVolume());
  if (zqutil::Framework::isVibraSupported()) zqutil::HapticsManager::getInstance();
  profile->incrementStartCount();
  logPhase("LOADING_DATA");
  ResourceManager* resources = ResourceManager::getInstance();
  // Requests the party's skeletons during the loading screen. A null character, one without a
  // definition and an empty path are skipped.
  for (Character* character : Group::getInstance()->getCharacters()) {
    const UnitData* definition = character ? character->getDefinition() : nullptr;
    if (definition && !definition->skeletonPath.empty()) resources->getSkeletonData(definition->skeletonPath);
  }
  // Raised as the last act, so the flag does not announce data that is still being loaded.
  gameDataLoaded = true;
}

void SplashScene::setIntroReplacement(SceneCreator creator) { introReplacement() = std::move(creator); }

// A replacement that is set but returns null does not fall back to the intro. When no scene can be
// made the splash stays on the stage, and as update goes on to step 17 regardless, there is no
// second try.
void SplashScene::handOver() {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // Something else already took the stage (a developer start, a transition away): it stays.
  if (director->getRunningScene() != this) return;
  if (const SceneCreator& replacement = introReplacement()) {
    if (gx::GxScene* first = replacement()) {
      director->replaceScene(first);
    } else {
      gx::engineLog("SplashScene: the developer start's scene could not be made; the game cannot go on");
    }
    return;
  }
  // The menu is made first because the intro takes it as the scene that follows. The last argument
  // tells whether the cutscene can be skipped: here that depends on the main menu having been
  // reached before, while replays pass true.
  gx::GxScene* menu = createMenuScene(MainMenuScene::kOriginSplash);
  IntroScene* intro = IntroScene::create(kIntroScript, menu, PlayerProfile::getInstance()->isMainMenuReached());
  if (!intro) {
    gx::engineLog("SplashScene: the intro could not be made; the game cannot go on");
    return;
  }
  director->replaceScene(intro);
}

gx::GxScene* SplashScene::createMenuScene(const std::string& origin) {
  MainMenuScene* menu = MainMenuScene::create();
  if (menu) menu->setOrigin(origin);
  return MainMenuScene::sceneWithLayer(menu);
}

void SplashScene::installCinematicReplay() {
  // The lambda captures nothing, so it stays usable after this splash scene is gone. Each replay
  // gets a menu of its own.
  CutsceneReplayPanel::setCinematicSceneFactory([](const std::string& scriptFile) -> gx::GxScene* {
    return IntroScene::create(scriptFile, createMenuScene(""), true);
  });
}

}  // namespace vorrak
