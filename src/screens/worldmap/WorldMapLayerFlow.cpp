// What the world-map layer starts on its own or from its buttons: popups, subtitles, the
// fade-in of newly shown locations and the HUD button actions.
#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/Subtitle.h"
#include "party/Group.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneFactories.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopScene.h"
#include "solvane/gx/LambdaAction.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ContinueTravelPopup.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DailyRewards.h"
#include "ui/KTZPopup.h"
#include "ui/PausePopup.h"
#include "worldmap/Location.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapOffers.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak {

namespace {

constexpr float kWorldMapFadeSeconds = 1.0f;
constexpr int kQuestPopupTouchPriority = -200;
/// The map mode of a plain entry.
constexpr int kWorldMapPlainMode = 0;
constexpr char kWaypointName[] = "WAYPOINT";
constexpr char kWaypointFrame[] = "worldmap_point_01";

void dispatchFlowMessage(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

void WorldMapLayer::onPauseButtonClicked(MenuButton* button) { showPauseMenu(); }

void WorldMapLayer::onBackKeyWithoutState() { showPauseMenu(); }

void WorldMapLayer::showPauseMenu() {
  // A null popup leaves the state stack as it is, so the button or back key then simply has no
  // effect.
  if (PausePopup* popup = PausePopup::createForWorldMap(this)) pushState(popup);
}

void WorldMapLayer::onQuitToMainMenu() { replaceSceneWithFade(MainMenuScene::scene(), "WorldMapLayer"); }

void WorldMapLayer::onShopButtonClicked(MenuButton* button) {
  if (ShopScene* shop = ShopScene::create()) {
    // The shop is pushed on top of the map scene instead of replacing it, so this layer stays
    // alive underneath and comes back when the shop is popped.
    gx::GxDirector::sharedDirector()->pushScene(gx::GxTransitionFade::create(kWorldMapFadeSeconds, shop));
  }
}

void WorldMapLayer::onGroupButtonClicked(MenuButton* button) {
  // From the map the party screen always leads back to a fresh map, also after play.
  const SceneCreator plainMap = [] { return createWorldMapScene(kWorldMapPlainMode, nullptr); };
  // The creator is an optional hook: while it is unset, scene stays null and the click does
  // nothing.
  const auto& groupSelection = Location::getStartCreators().groupSelection;
  gx::GxScene* scene = groupSelection ? groupSelection(plainMap, plainMap) : nullptr;
  if (scene) replaceSceneWithFade(scene, "WorldMapLayer");
}

void WorldMapLayer::onArenaButtonClicked(MenuButton* button) { openArena(); }

// Runs on the saved route and needs both a destination that is still on the map and a party
// marker. A pending encounter resumes the journey at once; otherwise the player is asked, and a
// waypoint is put where the party stands.
void WorldMapLayer::checkForContinueTravel() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const std::string originName = profile->getCurrentLocationId();
  const std::string destinationName = profile->getRouteLocationId();
  Location* destination = destinationName.empty() ? nullptr : findLocationByName(destinationName);
  if (!destination || !m_partyMarker) return;
  // By name at the time of the choice: locations may leave the map while the popup is open.
  auto resume = [this, originName, destinationName] {
    Location* target = findLocationByName(destinationName);
    if (!target) return;
    // The origin may be missing and is then passed on as null; only a missing destination cancels
    // the resume.
    Location* origin = originName.empty() ? nullptr : findLocationByName(originName);
    m_partyMarker->resumeTravel(origin, target, m_pendingEncounterId, m_encounterDifficultyIndex);
  };
  // The app ended while an encounter was being announced: it starts again at once.
  if (m_pendingEncounterId != -1) {
    // Returning here also skips the waypoint, which is only wanted while the party stands still
    // and the popup asks.
    resume();
    return;
  }
  // Of the three callbacks the first resumes the journey, the second does nothing and the third
  // clears the marker's next stop.
  ContinueTravelPopup* popup = ContinueTravelPopup::create(destination, m_partyMarker->getEncountersLeft(), resume,
                                                           [] {}, [this] { m_partyMarker->setNextStop(nullptr); });
  if (popup) pushState(popup);
  WorldMapLocationData point;
  point.name = kWaypointName;
  point.icon = kWaypointFrame;
  Location* waypoint = Location::create(this, point, Location::kKindWaypoint);
  if (!waypoint) return;
  // The record above got only a name and an icon, so the tile and the position come from the party
  // marker and are set after placeLocation.
  const Coordinate tile = m_partyMarker->getTile();
  placeLocation(waypoint);
  waypoint->setTile(tile);
  if (m_tileMap) waypoint->setPosition(m_tileMap->getMarkerPosition(tile));
  waypoint->showPlayerMarker();
}

// Reached either from the delayed announcement in onArrival or directly from onEncounterStarted.
// It uses up the pending encounter and gives back the encounter lock even when no popup could be
// made.
void WorldMapLayer::showRandomEncounterPopup() {
  if (m_pendingEncounter) {
    if (RandomEncounterPopup* popup = RandomEncounterPopup::create(m_pendingEncounter)) pushState(popup);
  }
  // This drops the layer's reference, so it has to come after the popup was created from the
  // location.
  setPendingEncounter(nullptr);
  unlock(kLockEncounter);
}

// One subtitle is current at a time. With fadeOut it removes itself; without it, it stays until
// another subtitle replaces it or endLocationFadeIn ends it.
void WorldMapLayer::showSubtitle(const std::string& text, bool fadeOut) {
  if (m_subtitle) {
    // The old line fades over 0.2 s and then removes itself. The member is cleared right away, so
    // that nothing else treats the leaving node as current.
    m_subtitle->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.2f, 0),
                                                               zqutil::GxActionSuicide::create()));
    m_subtitle = nullptr;
  }
  // Quests name their lines by text key.
  Subtitle* subtitle = Subtitle::create(getLocalizedText(text.c_str()), 0, 0, true, true, 9.0f, 0.0f);
  if (!subtitle) return;
  subtitle->setOpacity(0);
  // Cascading carries the fades below on to the child nodes, which would otherwise keep their own
  // opacity.
  subtitle->setCascadeOpacityEnabled(true);
  subtitle->setCascadeColorEnabled(true);
  addChild(subtitle, 10);
  m_subtitle = subtitle;
  gx::GxFiniteTimeAction* shown =
      gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.5f, 255), gx::GxDelayTime::create(5.0f));
  if (fadeOut) {
    // The whole run takes 0.5 + 5 + 0.5 = 6 s. The pointer is cleared before the node removes
    // itself, and the comparison protects a newer subtitle that took its place meanwhile.
    shown = gx::GxSequence::create(shown, gx::GxFadeTo::create(0.5f, 0), solvane::LambdaAction::create([this, subtitle] {
                                     if (m_subtitle == subtitle) m_subtitle = nullptr;
                                   }),
                                   zqutil::GxActionSuicide::create(), nullptr);
  }
  subtitle->runAction(shown);
}

// Fades locations in one after another: the first starts now, later ones wait in m_fadeQueue, and
// endLocationFadeIn calls back here for the next.
void WorldMapLayer::startLocationFadeIn(Location* location) {
  if (!location) return;
  // Set before the queue check, so that a waiting location is hidden too and does not show until
  // its turn.
  location->setOpacity(0);
  if (m_fadingLocation) {
    m_fadeQueue.push_back(location);
    return;
  }
  m_fadingLocation = location;
  // endLocationFadeIn passes the front of the queue without popping it; this erase is what moves
  // the queue on.
  auto queued = std::find(m_fadeQueue.begin(), m_fadeQueue.end(), location);
  if (queued != m_fadeQueue.end()) m_fadeQueue.erase(queued);
  // Only the first location of a run takes the lock and sends the message; the following ones find
  // the bit still set.
  if ((m_lockMask & (uint64_t{1} << kLockFadeIn)) == 0) {
    lock(kLockFadeIn);
    dispatchFlowMessage(CustomValueMessage<bool>(kMsgWorldMapReady, true));
  }
  // One location takes 1 + 2 + 0.5 + 0.25 = 3.75 s, so three in a row take 11.25 s. The 2 s delay
  // matches the time given to catchUp, and the fade starts after it.
  location->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(1.0f), solvane::LambdaAction::create([this, location] {
        setTarget(location);
        catchUp(2.0f);
      }),
      gx::GxDelayTime::create(2.0f), gx::GxFadeTo::create(0.5f, 255), gx::GxDelayTime::create(0.25f),
      solvane::LambdaAction::create([this, location] { endLocationFadeIn(location); }), nullptr));
}

void WorldMapLayer::endLocationFadeIn(Location* location) {
  // Must be cleared first, or startLocationFadeIn would put the next location back into the queue
  // instead of starting it.
  m_fadingLocation = nullptr;
  // While locations wait, the early return keeps the lock and leaves the view away from the party.
  if (!m_fadeQueue.empty()) {
    startLocationFadeIn(m_fadeQueue.front());
    return;
  }
  setTarget(m_partyMarker);
  unlock(kLockFadeIn);
  dispatchFlowMessage(CustomValueMessage<bool>(kMsgWorldMapReady, false));
  // Ends a subtitle shown without fadeOut, such as the one from startGeneratingWorldEvents,
  // together with the last fade-in.
  if (m_subtitle) {
    gx::GxNode* subtitle = m_subtitle;
    subtitle->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.5f, 0),
                                                             zqutil::GxActionSuicide::create()));
    m_subtitle = nullptr;
  }
}

void WorldMapLayer::showPopup(const std::string& textKey) {
  auto* popup = new KTZPopup(getContentSize(), "UI_red_256x256", kQuestPopupTouchPriority);
  if (!gx::gxCreated(popup, popup->init())) return;
  popup->setTitle(textKey);
  popup->setText(std::string());
  popup->addButton("hud_button_play_out", "hud_button_play_in",
                   [popup](MenuButton*) { popup->disableButtonsAndClose(); });
  pushState(popup);
}

// The daily reward comes first, and an offer is considered only if no reward popup was pushed.
// offerDailyReward also returns false when states are open, hence the separate check for an empty
// stack.
void WorldMapLayer::runIdleCheck() {
  if (offerDailyReward()) return;
  if (!m_offerShown && getStates().empty() && PlayerProfile::getInstance()->getOfferTimeout() != 0) presentOffers();
}

bool WorldMapLayer::offerDailyReward() {
  if (!getStates().empty() || !DailyRewards::getInstance()->isRewardAvailable()) return false;
  DailyRewardPopup* popup = DailyRewardPopup::create(DailyRewards::getInstance()->getNextRewardDay());
  if (!popup) return false;
  pushState(popup);
  return true;
}

void WorldMapLayer::presentOffers() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (!WorldMapOffers::isGateOpen(profile->getOfferTimeout())) return;
  const std::vector<WorldMapOffer> candidates = WorldMapOffers::collectCandidates(*profile, *Group::getInstance());
  // Without candidates, or with weights that add up to nothing, there is no range to draw from.
  const int total = WorldMapOffers::sumWeights(candidates);
  if (total <= 0) return;
  // The draw reaches the total itself only when it rounds up.
  const int r = std::min(RandomGenerator::getGlobal().nextInt(total), total - 1);
  const WorldMapOffer* offer = WorldMapOffers::choose(candidates, r);
  ShopItem* item = offer ? WorldMapOffers::createItem(*offer, [this] { popAllStates(); }) : nullptr;
  // A missing offer or item ends up as a null popup here. The return below then leaves
  // m_offerShown unset, so a later idle check can try again.
  CustomShopItemPopup* popup = item ? CustomShopItemPopup::create(item, offer->textKey) : nullptr;
  if (!popup) return;
  replaceStates(popup);
  // Recorded only once the popup is on the stack, so a failed attempt does not count as an offer.
  WorldMapOffers::markOffered();
  m_offerShown = true;
}

}  // namespace vorrak
