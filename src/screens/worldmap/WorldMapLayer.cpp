#include "worldmap/WorldMapLayer.h"

#include "worldmap/Location.h"

namespace vorrak {

class WorldMapLayer::RouteSource {};

WorldMapLayer::WorldMapLayer(WorldMapData* mapData)
    : m_mapData(mapData), m_questHandler(this), m_worldEvents(this) {}

WorldMapLayer::~WorldMapLayer() {
  for (Location* location : m_locations) location->release();
}

WorldMapLayer* WorldMapLayer::create(WorldMapData* mapData, int mapMode, GameStartParameters::Handle parameters) {
  auto* layer = new WorldMapLayer(mapData);
  if (!layer->init(mapMode, std::move(parameters))) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool WorldMapLayer::init(int mapMode, GameStartParameters::Handle pendingStartParameters) {
  if (!UiStack::init()) return false;
  m_mapMode = mapMode;
  m_pendingStartParameters = std::move(pendingStartParameters);
  return true;
}

void WorldMapLayer::lock(LockReason) {}
void WorldMapLayer::unlock(LockReason) {}
bool WorldMapLayer::isInputLocked() const { return !m_transitionFinished || anyLockBit(); }
void WorldMapLayer::onInputUnlocked() {}
void WorldMapLayer::handleEvent(const Message&) {}
void WorldMapLayer::registerEvents() {}
void WorldMapLayer::unregisterEvents() {}
const std::vector<int>& WorldMapLayer::getMessageTypes() {
  static const std::vector<int> types;
  return types;
}
void WorldMapLayer::showRandomEncounterPopup() {}
void WorldMapLayer::showPauseMenu() {}
void WorldMapLayer::checkForContinueTravel() {}
void WorldMapLayer::showSubtitle(const std::string&, bool) {}
void WorldMapLayer::startLocationFadeIn(Location*) {}
void WorldMapLayer::presentOffers() {}
void WorldMapLayer::onPauseButtonClicked(MenuButton*) {}
void WorldMapLayer::onShopButtonClicked(MenuButton*) {}
void WorldMapLayer::onGroupButtonClicked(MenuButton*) {}
void WorldMapLayer::onArenaButtonClicked(MenuButton*) {}
void WorldMapLayer::onUiStackChanged() {}
void WorldMapLayer::onBackKeyWithoutState() {}
void WorldMapLayer::onQuitToMainMenu() {}
void WorldMapLayer::updateQuests(float seconds) { m_questHandler.update(seconds); }
void WorldMapLayer::updateLocationMarkers() {}
bool WorldMapLayer::hasQuestStamp(const std::string& locationName, const std::string& mapName) const {
  for (const LocationMapQuestStamp& stamp : m_questStamps) {
    if (stamp == LocationMapQuestStamp(locationName, mapName)) return true;
  }
  return false;
}
void WorldMapLayer::questStarted(QuestTracker*) {}
void WorldMapLayer::questFinished(QuestTracker*) {}
void WorldMapLayer::startConversation(Conversation*) {}
void WorldMapLayer::playSound(const Statement::SoundEntry&) {}
void WorldMapLayer::showLocation(const std::string&, bool) {}
void WorldMapLayer::lockLocation(const std::string&, const std::string&) {}
void WorldMapLayer::overrideLocation(const std::string&, const std::string&, const std::string&, int, int) {}
void WorldMapLayer::generateWorldEvent(const Coordinate&, const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::set<std::string>&) {}
void WorldMapLayer::startGeneratingWorldEvents(const std::string&) {}
void WorldMapLayer::showPopup(const std::string&) {}
void WorldMapLayer::showMessage(const std::string&) {}
QuestHandler* WorldMapLayer::getQuestHandler() const { return &m_questHandler; }

void WorldMapLayer::addLocation(Location* location) {
  if (!location) return;
  location->retain();
  m_locations.push_back(location);
}
void WorldMapLayer::placeLocation(Location* location) { addLocation(location); }
void WorldMapLayer::removeLocation(Location*) {}
Location* WorldMapLayer::findLocationByName(const std::string& name) const {
  for (Location* location : m_locations) {
    if (location->getId() == name) return location;
  }
  return nullptr;
}
Location* WorldMapLayer::createEventLocation(const Coordinate&, const GeneratedMapData::Handle&, const std::string&,
                                             const std::string&, int) {
  return nullptr;
}
void WorldMapLayer::removeEventLocation(Location* location) { removeLocation(location); }
Location* WorldMapLayer::createEncounterLocation(const Coordinate&, const worldmap::PathNode::EncounterEntry&,
                                                 const gx::GxPoint&) {
  return nullptr;
}
void WorldMapLayer::removeEncounterLocation(float, float, const Coordinate&) {}
Signpost* WorldMapLayer::getSignpost(Location* location) const {
  auto found = m_signposts.find(location);
  return found == m_signposts.end() ? nullptr : found->second;
}
void WorldMapLayer::save() {}
bool WorldMapLayer::load(int) { return false; }
void WorldMapLayer::onWorldEventWon() {}
void WorldMapLayer::onEncounterWon() {}
gx::GxPoint WorldMapLayer::getMapPosition() const { return gx::GxPoint(); }
void WorldMapLayer::setMapPosition(const gx::GxPoint&) {}
float WorldMapLayer::getMapScale() const { return 1; }
gx::GxPoint WorldMapLayer::clampMapPosition(const gx::GxPoint& position, float) const { return position; }
gx::GxSize WorldMapLayer::getCellSize() const { return gx::GxSize(); }
void WorldMapLayer::zoomMap(float, float, float) {}
void WorldMapLayer::update(float dt) { UiStack::update(dt); }
void WorldMapLayer::onEnter() { UiStack::onEnter(); }
void WorldMapLayer::onEnterTransitionFinish() { UiStack::onEnterTransitionFinish(); }
void WorldMapLayer::onExit() { UiStack::onExit(); }
void WorldMapLayer::onExitTransitionStart() { UiStack::onExitTransitionStart(); }
gx::GxPoint WorldMapLayer::mapPointOfFilePoint(const gx::GxPoint& filePoint) const { return filePoint; }
gx::GxRect WorldMapLayer::computeMarkerArea() { return gx::GxRect(); }
void WorldMapLayer::addFixedLocation(const WorldMapLocationData&) {}
void WorldMapLayer::onArrival(Location*, bool) {}
void WorldMapLayer::onEncounterStarted(Location*) {}
void WorldMapLayer::onTravelChosen(Location*, int, bool) {}
void WorldMapLayer::onLockedLocationTouched(Location*, int) {}
void WorldMapLayer::recordBattle(Location*) {}
bool WorldMapLayer::hasOpenJourney() const { return false; }
void WorldMapLayer::settleBattleReturn(int) {}
void WorldMapLayer::adoptRestoredLocation(Location*) {}
void WorldMapLayer::dropSignpost(Location*) {}
void WorldMapLayer::endLocationFadeIn(Location*) {}
void WorldMapLayer::runIdleCheck() {}
bool WorldMapLayer::offerDailyReward() { return false; }
void WorldMapLayer::setPendingEncounter(Location*) {}

}  // namespace vorrak
