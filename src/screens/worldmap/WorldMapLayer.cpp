/*
 * Builds and runs the world-map screen: a map root node holding picture, tiles, locations, path
 * and party marker, with HUD buttons and signposts laid over it on the layer itself. init
 * assembles these in a fixed order, because later steps measure or look up what earlier ones made,
 * and then loads the save. Locations come in through placeLocation, which converts map-file pixels
 * to map points, and are shared through m_locations with the party marker and the event handler.
 * onEnter and onExit register and unregister the layer for messages, update ticks the quests once
 * a second and moves the camera while it follows the party, and leaving the screen writes the
 * save.
 */
#include "worldmap/WorldMapLayer.h"

#include <algorithm>
#include <initializer_list>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/GameObject.h"
#include "core/MessageTypes.h"
#include "data/LocalNotification.h"
#include "data/PlayerProfile.h"
#include "hud/MoneyExpBox.h"
#include "hud/QuestObjectiveFrame.h"
#include "hud/Signpost.h"
#include "map/MovementPathNode.h"
#include "quests/EventTarget.h"
#include "quests/QuestTarget.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTextureCache.h"
#include "ui/KTZButton.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/LevelStartPopup.h"
#include "worldmap/Location.h"
#include "worldmap/LocationNameScroll.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapMusicComponent.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak {

namespace {

constexpr char kWorldMapFrame[] = "worldmap";
constexpr float kMaxMapScale = 1.5f;
constexpr int kHighestPlayerLevel = 50;
constexpr int kWorldMapVisitedFlag = 2;
/// Saved party tiles that mean "none yet".
constexpr int kUnsetPartyTile = 65535;

/// One HUD corner button: frames, the corner its holder fits, its action and where it sits.
struct WorldMapHudButton {
  const char* normalFrame;
  const char* pressedFrame;
  int corner;
  void (WorldMapLayer::*action)(MenuButton*);
  gx::GxPoint anchor;
  bool onHud;  ///< in the top HUD row, else on the layer
  bool right;  ///< at the right edge of the screen
};

}  // namespace

/// What the drawn travel path reads of the map: a path's tiles from the party onwards and the
/// centre of a tile on the map.
class WorldMapLayer::RouteSource : public IWorldRouteSource {
 public:
  explicit RouteSource(WorldMapLayer* layer) : m_layer(layer) {}

  // A null route gives an empty list. A path stored as (5,2), (4,2), (3,2) comes out as (3,2),
  // (4,2), (5,2), so the last step is the destination.
  std::vector<RouteStep> getRouteSteps(worldmap::Path* route) override {
    std::vector<RouteStep> steps;
    if (!route) return steps;
    // The path lists the destination first; the route runs from the start.
    for (auto node = route->getNodes().rbegin(); node != route->getNodes().rend(); ++node) {
      steps.push_back(RouteStep{node->x, node->y, node->hasEncounter()});
    }
    return steps;
  }
  // The tile map is fetched from the layer on each call; a layer without one answers with the
  // point (0, 0).
  gx::GxPoint getTileCenter(int column, int row) override {
    WorldTileMap* tileMap = m_layer->getTileMap();
    return tileMap ? tileMap->getTileCenter(Coordinate{column, row}) : gx::GxPoint();
  }

 private:
  WorldMapLayer* m_layer;
};

// The camera has no target yet and no nodes exist; both are supplied by init. The quest and event
// handlers keep to this layer, so they are members and share its lifetime.
WorldMapLayer::WorldMapLayer(WorldMapData* mapData)
    : Chaser(nullptr), m_mapData(mapData), m_questHandler(this), m_worldEvents(this) {
  m_markerArea = computeMarkerArea();
}

WorldMapLayer::~WorldMapLayer() {
  // Unregistering comes first so that no message or quest callback reaches the layer while its
  // children and lists are being taken apart.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  m_questHandler.removeListener(this);
  // Children go first, while the quest handler and the event handler they point at still exist.
  removeAllChildrenWithCleanup(true);
  // The map holds one reference per signpost, taken when it was stored, so each is released once
  // before the entries go.
  for (auto& entry : m_signposts) entry.second->release();
  m_signposts.clear();
  if (m_pendingEncounter) m_pendingEncounter->release();
  // These are the nodes init retained on top of the reference their parent held. m_hudNode,
  // m_subtitle and m_objectiveFrame are absent because they were never retained; releasing them
  // here would be one release too many.
  for (gx::GxNode* node : std::initializer_list<gx::GxNode*>{m_mapSprite, m_mapRoot, m_partyMarker, m_tileMap,
                                                               m_pathNode}) {
    if (node) node->release();
  }
  // Balances the retain in addLocation. m_randomEncounters needs no release of its own, since its
  // entries live through m_locations.
  for (Location* location : m_locations) location->release();
  // A map that goes while locked (left mid-fade, or the game's end) leaves the next screens' taps
  // free.
  if (m_inputBlockHeld) {
    m_inputBlockHeld = false;
    Utility::popInputBlock();
  }
}

WorldMapLayer* WorldMapLayer::create(WorldMapData* mapData, int mapMode, GameStartParameters::Handle parameters) {
  auto* layer = new WorldMapLayer(mapData);
  return gx::gxCreated(layer, layer->init(mapMode, std::move(parameters)));
}

gx::GxRect WorldMapLayer::computeMarkerArea() {
  const gx::GxRect visible = Utility::getVisibleRect();
  // Insets 25 on the left and right and 35 at the top, and leaves the bottom edge alone: a visible
  // area of 1000 x 600 at (0, 0) gives (25, 0) with size 950 x 565.
  return gx::GxRect(visible.getMinX() + 25, visible.getMinY(), visible.size.width - 50, visible.size.height - 35);
}

// Fails only when the base init fails. Without map data the layer still comes up, but has no tile
// map and no fixed locations; a button, path node or money box that can't be made is left out and
// the rest goes on.
bool WorldMapLayer::init(int mapMode, GameStartParameters::Handle pendingStartParameters) {
  if (!UiStack::init()) return false;
  m_pendingStartParameters = std::move(pendingStartParameters);
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setOneTimeFlag(kWorldMapVisitedFlag);
  m_mapMode = mapMode;

  GeneratedMapDataCache::loadTables();
  if (m_mapData && !m_mapData->getPictureName().empty()) {
    gx::GxTextureCache::sharedTextureCache()->addImage(m_mapData->getPictureName().c_str());
  }

  m_visibleSize = Utility::getVisibleRect().size;
  Coordinate partyTile = profile->getWorldMapMarker();

  m_mapRoot = gx::GxNode::create();
  m_mapRoot->retain();
  addChild(m_mapRoot, 0);
  if (m_mapData) m_tmxSize = gx::GxSize(m_mapData->getPictureWidth(), m_mapData->getPictureHeight());
  m_mapSprite = gx::GxSprite::createWithSpriteFrameName(kWorldMapFrame);
  if (!m_mapSprite) {
    // Without the picture the map keeps its layout at the map file's size.
    GXLOG("WorldMapLayer: the sprite frame '%s' is missing; the map is drawn without its picture", kWorldMapFrame);
    m_mapSprite = gx::GxSprite::create();
    m_mapSprite->setContentSize(m_tmxSize);
  }
  m_mapSprite->retain();
  m_mapSprite->setAnchorPoint(gx::GxPoint(0, 0));
  m_mapRoot->addChild(m_mapSprite, 1);
  // Two sizes are kept apart: m_tmxSize is the map file's pixel size and m_mapSize that of the
  // picture as loaded. Positions from the file must be scaled by their ratio, which is 1 when the
  // picture is missing.
  m_mapSize = m_mapSprite->getContentSize();

  m_hudNode = gx::GxNode::create();
  // The HUD node sits on the top edge, so y = 0 inside it is the top of the screen and children
  // anchored at y = 1 hang down from there.
  m_hudNode->setPosition(gx::GxPoint(0, m_visibleSize.height));
  addChild(m_hudNode, 8);

  const WorldMapHudButton buttons[] = {
      {"hud_ingame_menu_button_out", "hud_ingame_menu_button_in", 0, &WorldMapLayer::onPauseButtonClicked,
       gx::GxPoint(0, 1), true, false},
      {"hud_ingame_shop_button_out", "hud_ingame_shop_button_in", 1, &WorldMapLayer::onShopButtonClicked,
       gx::GxPoint(1, 1), true, true},
      {"hud_ingame_group_button_out", "hud_ingame_group_button_in", 2, &WorldMapLayer::onGroupButtonClicked,
       gx::GxPoint(0, 0), false, false},
      {"hud_ingame_arena_button_out", "hud_ingame_arena_button_in", 3, &WorldMapLayer::onArenaButtonClicked,
       gx::GxPoint(1, 0), false, true},
  };
  for (const WorldMapHudButton& entry : buttons) {
    auto* button = new KTZButton(entry.normalFrame, entry.pressedFrame, entry.corner, this,
                                 static_cast<MenuButton::Selector>(entry.action), 0, KTZButton::kDefaultHolderFrame);
    if (!gx::gxCreated(button, button->init())) continue;
    button->setAnchorPoint(entry.anchor);
    // The anchor matches the screen corner, so the button lies fully inside. On a screen 1000 wide
    // the shop button has its top right corner at (1000, 0) of the HUD node, while the arena
    // button has its bottom right corner at (1000, 0) of the layer.
    button->setPosition(gx::GxPoint(entry.right ? m_visibleSize.width : 0, 0));
    (entry.onHud ? m_hudNode : static_cast<gx::GxNode*>(this))->addChild(button, 8);
  }

  if (m_mapData) {
    m_tileMap = WorldTileMap::create(m_mapData, m_mapSize, m_tmxSize);
    m_tileMap->retain();
    m_mapRoot->addChild(m_tileMap, 2);
    m_worldEvents.setTileMap(m_tileMap);
  }

  // The path node gets a plain pointer to this source, so the layer owns the source and lets go of
  // the path node in the destructor body, before its members are destroyed.
  m_routeSource = std::make_unique<RouteSource>(this);
  m_pathNode = MovementPathNode::create(m_routeSource.get());
  if (m_pathNode) {
    m_pathNode->retain();
    m_mapRoot->addChild(m_pathNode, 3);
  }

  m_moneyBox = gx::gxShared(MoneyExpBox::create());
  if (m_moneyBox) {
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPosition(gx::GxPoint(m_visibleSize.width * 0.5f, 0));
    m_hudNode->addChild(m_moneyBox.get(), 8);
  }

  // The top HUD row must be complete by now, because each location's name scroll is given the
  // row's lower edge as measured by topBarBottom. This loop also sets m_startTile, which the party
  // marker needs below.
  if (m_mapData) {
    for (const WorldMapLocationData& data : m_mapData->getLocations()) addFixedLocation(data);
  }

  auto* musicOwner = new GameObject();
  if (musicOwner->init(static_cast<Context*>(nullptr))) {
    if (WorldMapMusicComponent* music = WorldMapMusicComponent::create(musicOwner)) musicOwner->addComponent(music);
    addChild(musicOwner);
  }
  // Drops the reference from new. After a successful init the layer's child list keeps the object
  // alive; after a failed one this destroys it.
  musicOwner->release();

  // Both coordinates must hold the marker value for the tile to count as unset: (65535, 65535) and
  // (-1, -1) do, while (65535, 3) is taken as a saved tile.
  const bool partyTileUnset = (partyTile.x == kUnsetPartyTile && partyTile.y == kUnsetPartyTile) ||
                              (partyTile.x == -1 && partyTile.y == -1);
  if (partyTileUnset) partyTile = m_startTile;
  m_partyMarker = WorldmapPosition::create(partyTile, m_tileMap);
  m_partyMarker->retain();
  m_partyMarker->setLocationList(&m_locations);
  m_mapRoot->addChild(m_partyMarker, 3);

  m_questHandler.loadQuestFile(kQuestFile);
  m_questHandler.addListener(this);

  // Loading restores locations and settles the last battle, so it waits until the tile map, fixed
  // locations, party marker and quest file are in place.
  load(mapMode);

  m_objectiveFrame = QuestObjectiveFrame::create(&m_questHandler);
  if (m_objectiveFrame) {
    addChild(m_objectiveFrame, 10);
    // Name scrolls made so far were given an empty tab area, because the objective panel did not
    // exist yet. They get the real one here; scrolls added later receive it in addNameScroll.
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(m_mapRoot->getChildren(), child) {
      if (auto* scroll = dynamic_cast<LocationNameScroll*>(child)) scroll->setSideTab(objectiveTabArea());
    }
  }

  m_worldEvents.setLocations(&m_locations);
  m_worldEvents.fillEvents();

  // The chaser moves the map root rather than a camera: the map is shifted so that the party
  // marker comes into view.
  setChasedNode(m_mapRoot);
  setTarget(m_partyMarker);
  setViewSize(getContentSize());

  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(1.0f),
                                                 solvane::LambdaAction::create([this] { runIdleCheck(); })));
  // A single camera step outside update, which runs the chaser only while m_followParty is set. It
  // must follow the three setters above.
  catchUp(0);
  return true;
}

// Placing comes first, since the quest marker copies the location's position and the start tile is
// read from the tile found there. When several locations are flagged as start, the last one wins;
// with none, the start tile stays (0, 0).
void WorldMapLayer::addFixedLocation(const WorldMapLocationData& data) {
  Location* location = Location::create(this, data, Location::kKindFixed);
  if (!location) return;
  placeLocation(location);
  addNameScroll(location);
  QuestTarget* target = QuestTarget::create(location, m_markerArea);
  if (target) {
    target->setPosition(location->getPosition());
    m_mapRoot->addChild(target, 6);
  }
  // The signpost is a child of the layer, not of the map root, so it stays put on screen while the
  // map scrolls beneath it. It starts hidden until updateLocationMarkers finds an override for its
  // location.
  if (Signpost* signpost = Signpost::create(location, target, std::string(), m_markerArea, std::string())) {
    signpost->setVisible(false);
    addChild(signpost, 7);
    signpost->retain();
    m_signposts[location] = signpost;
  }
  if (data.start) m_startTile = location->getTile();
}

void WorldMapLayer::addNameScroll(Location* location) {
  LocationNameScroll* scroll = LocationNameScroll::create(location);
  if (!scroll) return;
  m_mapRoot->addChild(scroll, 5);
  scroll->setTopBarBottom(topBarBottom());
  scroll->setSideTab(objectiveTabArea());
}

// Empty until the panel and its background exist. With a visible area of 1000 x 600 and a tab of
// 60 x 120 the result is (940, 240) with size 60 x 120.
gx::GxRect WorldMapLayer::objectiveTabArea() const {
  if (!m_objectiveFrame || !m_objectiveFrame->getBackground()) return gx::GxRect();
  // The collapsed panel's tab, at the right edge's middle, where the panel rests.
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const gx::GxSize tab = m_objectiveFrame->getBackground()->getContentSize();
  return gx::GxRect(visible.getMaxX() - tab.width, visible.getMidY() - tab.height / 2, tab.width, tab.height);
}

// Finds the lowest bottom edge among the visible HUD children, in window coordinates; 0 stands for
// "nothing found". Edges at 520, 500 and 510 give 500.
float WorldMapLayer::topBarBottom() const {
  if (!m_hudNode) return 0;
  float bottom = 0;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_hudNode->getChildren(), child) {
    auto* node = dynamic_cast<gx::GxNode*>(child);
    if (!node || !node->isVisible()) continue;
    const gx::GxRect box = node->boundingBox();
    const float low = m_hudNode->convertToWorldSpace(box.origin).y;
    bottom = bottom > 0 ? std::min(bottom, low) : low;
  }
  return bottom;
}

// File points count y downwards from the top and map points upwards from the bottom, so y is
// flipped as well as scaled. With a file of 2000 x 1000 shown at 1000 x 500, (500, 250) becomes
// (250, 375). An empty file size returns (0, 0) instead of dividing by zero.
gx::GxPoint WorldMapLayer::mapPointOfFilePoint(const gx::GxPoint& filePoint) const {
  if (m_tmxSize.width <= 0 || m_tmxSize.height <= 0) return gx::GxPoint();
  return gx::GxPoint(filePoint.x / m_tmxSize.width * m_mapSize.width,
                     (m_tmxSize.height - filePoint.y) / m_tmxSize.height * m_mapSize.height);
}

void WorldMapLayer::placeLocation(Location* location) {
  if (!location) return;
  const WorldMapLocationData& data = location->getData();
  const gx::GxSize size = location->getContentSize();
  const gx::GxPoint point = mapPointOfFilePoint(gx::GxPoint(data.x, data.y));
  // The file point is the icon's lower left corner, whereas the node is positioned by its centre,
  // hence the shift by half its size.
  location->setPosition(gx::GxPoint(point.x + size.width / 2, point.y + size.height / 2));
  if (m_mapRoot) m_mapRoot->addChild(location, 4);
  addLocation(location);
  // The tile is looked up under the centre of the icon cell, still in file pixels. Half of 122 is
  // 61 and y runs downwards, so a location at (300, 400) is looked up at (361, 339).
  const int half = kLocationCellSize / 2;
  if (m_tileMap) {
    location->setTile(m_tileMap->tileAtPicturePoint(gx::GxPoint(data.x + half, data.y - half)));
  }
  // Only unresolved world events continue from here. Fixed locations get their marker and signpost
  // from addFixedLocation instead.
  if (location->getKind() != Location::kKindEvent || location->isResolvedOrWaypoint() || !m_mapRoot) return;
  EventTarget* target = EventTarget::create(location, m_markerArea);
  if (target) {
    target->setPosition(location->getPosition());
    target->setScale(0.5f);
    m_mapRoot->addChild(target, 6);
  }
  if (Signpost* signpost = Signpost::create(location, target, std::string(), m_markerArea, EventTarget::kRedArrow)) {
    signpost->setScale(0.5f);
    addChild(signpost, 7);
    signpost->retain();
    // Any signpost already stored for this location is taken down first; overwriting the entry
    // alone would leave the old one on screen with its reference never released.
    dropSignpost(location);
    m_signposts[location] = signpost;
  }
}

void WorldMapLayer::addLocation(Location* location) {
  if (!location) return;
  location->retain();
  m_locations.push_back(location);
}

Location* WorldMapLayer::findLocationByName(const std::string& name) const {
  for (Location* location : m_locations) {
    if (location->getId() == name) return location;
  }
  return nullptr;
}

Signpost* WorldMapLayer::getSignpost(Location* location) const {
  auto found = m_signposts.find(location);
  return found == m_signposts.end() ? nullptr : found->second;
}

// The list's reference keeps the signpost alive while it is detached from its parent, so the
// release has to come after the removal. A location without a signpost is ignored.
void WorldMapLayer::dropSignpost(Location* location) {
  auto found = m_signposts.find(location);
  if (found == m_signposts.end()) return;
  found->second->removeFromParentAndCleanup(true);
  found->second->release();
  m_signposts.erase(found);
}

bool WorldMapLayer::hasQuestStamp(const std::string& locationName, const std::string& mapName) const {
  const LocationMapQuestStamp wanted(locationName, mapName);
  return std::find(m_questStamps.begin(), m_questStamps.end(), wanted) != m_questStamps.end();
}

std::string WorldMapLayer::getQuestLocationName(const Location* location) const {
  return location ? location->getId() : std::string();
}

void WorldMapLayer::updateQuests(float seconds) { m_questHandler.update(seconds); }

// m_questHandler is mutable, which lets this const getter hand out a pointer through which the
// quests can be changed. The layer keeps ownership.
QuestHandler* WorldMapLayer::getQuestHandler() const { return &m_questHandler; }

// Camera and map.

gx::GxPoint WorldMapLayer::getMapPosition() const { return m_mapRoot ? m_mapRoot->getPosition() : gx::GxPoint(); }

void WorldMapLayer::setMapPosition(const gx::GxPoint& position) {
  if (m_mapRoot) m_mapRoot->setPosition(position);
}

float WorldMapLayer::getMapScale() const { return m_mapRoot ? m_mapRoot->getScale() : 1.0f; }

// On a screen 800 wide, a map 2000 wide at scale 0.5 covers 1000, so x is kept between -200 and 0.
// If the map covers only 600, the lower bound is 200 and wins, which puts the map's right edge on
// the screen's right edge.
gx::GxPoint WorldMapLayer::clampMapPosition(const gx::GxPoint& position, float scale) const {
  const float width = m_visibleSize.width;
  const float height = m_visibleSize.height;
  // The upper bound is the screen's fractional part, so a whole-numbered screen keeps the
  // map's left and bottom edges at 0; the lower bound is applied last and wins.
  float x = std::min(position.x, width - static_cast<int>(width));
  x = std::max(x, static_cast<float>(static_cast<int>(width) - static_cast<int>(m_mapSize.width * scale)));
  float y = std::min(position.y, height - static_cast<int>(height));
  y = std::max(y, static_cast<float>(static_cast<int>(height) - static_cast<int>(m_mapSize.height * scale)));
  return gx::GxPoint(x, y);
}

gx::GxSize WorldMapLayer::getCellSize() const {
  if (!m_mapData || m_mapData->getGridWidth() <= 0 || m_mapData->getGridHeight() <= 0) return gx::GxSize();
  return gx::GxSize(m_mapSize.width / m_mapData->getGridWidth(), m_mapSize.height / m_mapData->getGridHeight());
}

// Following stops even when there is no map to scale, since otherwise the next update would pull
// the view back to the party.
void WorldMapLayer::zoomMap(float scale, float screenX, float screenY) {
  m_followParty = false;
  if (!m_mapRoot || m_mapSize.width <= 0) return;
  const float windowWidth = gx::GxDirector::sharedDirector()->getWinSize().width;
  // True when the scaled map would be narrower than the window; the scale is then raised until it
  // just fits. With a window of 1000 and a map of 2000, a request for 0.4 becomes 0.5. This fit
  // takes precedence over the 1.5 limit, which is applied only in the other branch.
  if (windowWidth / (m_mapSize.width * scale) > 1) {
    scale = windowWidth / m_mapSize.width;
  } else {
    scale = std::min(scale, kMaxMapScale);
  }
  // The map point under the finger must be read before the scale changes. The new position then
  // puts that same point back at (screenX, screenY).
  const gx::GxPoint inMap = m_mapRoot->convertToNodeSpace(gx::GxPoint(screenX, screenY));
  m_mapRoot->setScale(scale);
  m_mapRoot->setPosition(gx::GxPoint(screenX - inMap.x * scale, screenY - inMap.y * scale));
}

// Lifecycle.

void WorldMapLayer::update(float dt) {
  // The remainder is carried over: 0.7 plus a frame of 0.4 runs one quest second and leaves 0.1.
  // At most one second is run per frame, so after a long frame the backlog is worked off over the
  // following ones.
  m_questClock += dt;
  if (m_questClock >= 1.0f) {
    m_questClock -= 1.0f;
    updateQuests(1.0f);
  }
  if (m_followParty) Chaser::update(dt);
}

std::vector<std::shared_ptr<ILocationData>>& WorldMapLayer::getPendingLevelStarts() {
  static std::vector<std::shared_ptr<ILocationData>> levels;
  return levels;
}

void WorldMapLayer::onEnter() {
  UiStack::onEnter();
  // Registration precedes the dispatches below, so the layer can receive them itself.
  registerEvents();
  LibraryDelegate::getInstance()->showBanner(false);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // onEnter can run again on the same layer, for example after another scene was pushed over it.
  // Instant quests, the first-entry message and the resumed journey belong to the first time only;
  // m_entered is set at the very end.
  if (!m_entered) {
    if (!m_instantQuestsStarted) {
      m_questHandler.startInstantQuests();
      m_instantQuestsStarted = true;
    }
    const Message firstEntry(kMsgWorldMapFirstEntry);
    bus->dispatch(&firstEntry);
    checkForContinueTravel();
  }
  scheduleUpdate();
  const Message entered(kMsgWorldMapEntered);
  bus->dispatch(&entered);
  // This is a reference to the shared list, so clearing it empties it for later layers too. It is
  // cleared even when no popup could be made, so the same levels are not offered again on the next
  // entry.
  std::vector<std::shared_ptr<ILocationData>>& levelStarts = getPendingLevelStarts();
  if (!levelStarts.empty()) {
    if (LevelStartPopup* popup = LevelStartPopup::create(levelStarts)) pushState(popup);
    levelStarts.clear();
  }
  if (m_eventsAwaitingFadeIn) {
    m_eventsAwaitingFadeIn = false;
    const std::vector<Location*> events = m_worldEvents.getActiveEvents();
    for (Location* event : events) startLocationFadeIn(event);
  }
  NotificationListener::rescheduleAll();
  // The visible area may have changed since the constructor measured it, so it is taken anew on
  // every entry and passed on to the signposts and, by message, to other receivers.
  m_markerArea = computeMarkerArea();
  for (auto& entry : m_signposts) entry.second->setBounds(m_markerArea);
  const CustomValueMessage<gx::GxRect> area(kMsgMarkerAreaChanged, m_markerArea);
  bus->dispatch(&area);
  m_entered = true;
}

void WorldMapLayer::onEnterTransitionFinish() {
  // The lock bits are tested directly because isInputLocked still reports true here, until
  // m_transitionFinished is set further down. If a lock is held, the panel is left for
  // onInputUnlocked to open.
  if (anyLockBit()) {
    m_objectiveFrameUpdatePending = true;
  } else if (m_objectiveFrame) {
    m_objectiveFrame->openFor(QuestObjectiveFrame::kOpenSeconds);
  }
  UiStack::onEnterTransitionFinish();
  m_transitionFinished = true;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // Built after m_transitionFinished is set, so the value sent reflects real locks and not the
  // transition itself.
  const CustomValueMessage<bool> ready(kMsgWorldMapReady, isInputLocked());
  bus->dispatch(&ready);
  // Sent after every finished enter transition at exactly this level, not just once.
  if (PlayerProfile::getInstance()->getPlayerLevel() == kHighestPlayerLevel) {
    const Message highest(kMsgMaxLevelReached);
    bus->dispatch(&highest);
  }
}

void WorldMapLayer::onExitTransitionStart() {
  m_exiting = true;
  const Message exiting(kMsgWorldMapExiting);
  GameEventDispatcher::getInstance()->dispatch(&exiting);
  // The save follows the exit message, so state that receivers change in response can still be
  // written.
  save();
  UiStack::onExitTransitionStart();
}

// Mirrors onEnter: the update schedule and the message registration last only while the layer is
// on stage, and a later onEnter sets both up again.
void WorldMapLayer::onExit() {
  unscheduleUpdate();
  unregisterEvents();
  NotificationListener::rescheduleAll();
  UiStack::onExit();
}

}  // namespace vorrak
