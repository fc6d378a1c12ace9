// The world-map layer on the message bus: what it hears, its input lock, its quests and the
// quest results it carries out.
#include <algorithm>

#include "abilities/AbilityMessages.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/CurrencySpentReason.h"
#include "data/PlayerProfile.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "hud/QuestObjectiveFrame.h"
#include "hud/Signpost.h"
#include "quests/Quest.h"
#include "quests/QuestDB.h"
#include "quests/QuestTracker.h"
#include "quests/WorldMapObjectives.h"
#include "shop/ShopPopup.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ConversationPopup.h"
#include "ui/UiState.h"
#include "worldmap/Location.h"
#include "worldmap/LocationNameScroll.h"
#include "worldmap/LocationPopup.h"
#include "worldmap/Pathfinder.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldTerrain.h"
#include "worldmap/WorldTileMap.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak {

namespace {

// These four pair a message id with the payload class that handleEvent reads through messageAs,
// which hands back a pointer that has to be checked for null.
constexpr MessageType<CustomValueMessage<CurrencySpentReason>> kMsgGoldShort{kMsgCurrencyChanged};
constexpr MessageType<LocationSelectionMessage> kMsgSelectionStep{kMsgLocationSelectionChanged};
constexpr MessageType<LocationSelectionMessage> kMsgLockedTouch{kMsgLockedLocationTouched};
constexpr MessageType<EncounterAheadMessage> kMsgEncounterAhead{kMsgCreateEncounterLocation};
/// The action that opens an arrived encounter's popup.
constexpr int kEncounterAnnouncementTag = 23;
constexpr char kEncounterLocationName[] = "RANDOM_ENCOUNTER";
constexpr char kEncounterIcon[] = "worldmap/spine/event_icon_fight/event_icon_fight.json";
constexpr char kQuestSoundGroup[] = "ambientfx";
// Binary 111, so onInputUnlocked looks at lock reasons 0 to 2 only.
constexpr uint64_t kLockBits = 0x7;

void dispatchLayerMessage(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

// registerEvents subscribes to exactly this list, so a new case in handleEvent needs its type here
// as well. A listed type without a case ends in the default branch.
const std::vector<int>& WorldMapLayer::getMessageTypes() {
  static const std::vector<int> types{kMsgCreateEncounterLocation, kMsgRemoveEncounterLocation,
                                      kMsgLocationSelectionChanged, kMsgLocationReached,
                                      kMsgWorldMapInputFree,        kMsgWorldMapCoordinate,
                                      kMsgDestinationChosen,        kMsgWorldMapFirstEntry,
                                      kMsgLocationStartsLevel,      kMsgRegenerateWorldEvents,
                                      kMsgCurrencyChanged,          kMsgRemoveEventLocation,
                                      kMsgCheatLocations,           kMsgJourneyMoved,
                                      kMsgEventLocationEnded,       kMsgStopReached,
                                      kMsgLockedLocationTouched,    kMsgAppBackground,
                                      kMsgAppForeground,            kMsgMarkerAreaChanged,
                                      kMsgSaveBundleBuilt};
  return types;
}

void WorldMapLayer::registerEvents() {
  for (int type : getMessageTypes()) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
}

// One call takes the layer off the dispatcher for the whole list, so there is no second list to
// keep in step with registerEvents.
void WorldMapLayer::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

// Payloads are read through messageAs and checked before use, so a message with an unexpected
// payload is dropped.
void WorldMapLayer::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgAppBackground:
    case kMsgDestinationChosen:
    case kMsgSaveBundleBuilt:
      save();
      break;
    case kMsgAppForeground:
      // The result is ignored: coming back to the foreground can bring up the daily reward, but
      // does not go on to the shop offers as runIdleCheck does.
      offerDailyReward();
      break;
    case kMsgWorldMapFirstEntry:
      for (Location* location : m_locations) {
        // Compared by tile, so a location that shares the marker's tile is shown as the selected
        // one from the start.
        if (m_partyMarker && location->getTile() == m_partyMarker->getTile()) {
          location->showPlayerMarker();
          location->setSelectionState(kLocationSelected);
        }
      }
      updateLocationMarkers();
      break;
    case kMsgCreateEncounterLocation:
      if (const auto* ahead = messageAs(message, kMsgEncounterAhead)) {
        Location* stop = createEncounterLocation(ahead->getValue1(), ahead->getValue2(), ahead->getValue3());
        // A failed creation passes null, which clears the next stop just as the third callback of
        // the continue-travel popup does.
        if (m_partyMarker) m_partyMarker->setNextStop(stop);
      }
      break;
    case kMsgRemoveEncounterLocation:
      if (const auto* escaped = messageAs(message, kMsgRemoveEncounterLocation)) {
        removeEncounterLocation(escaped->getValue1(), escaped->getValue2(), escaped->getValue3());
      }
      break;
    case kMsgLocationReached:
      if (const auto* reached = messageAs(message, kMsgLocationReached)) {
        onArrival(reached->getValue1(), reached->getValue2());
      }
      break;
    case kMsgStopReached:
      if (const auto* stop = messageAs(message, kMsgStopReached)) onEncounterStarted(stop->getValue());
      break;
    case kMsgJourneyMoved:
      m_followParty = true;
      break;
    case kMsgWorldMapCoordinate:
      if (const auto* tile = messageAs(message, kMsgWorldMapCoordinate)) {
        PlayerProfile::getInstance()->setWorldMapMarker(tile->getCoordinate());
      }
      break;
    case kMsgLocationSelectionChanged:
      if (const auto* step = messageAs(message, kMsgSelectionStep)) {
        onTravelChosen(step->getValue1(), step->getValue2(), step->getValue3());
        // Runs after the travel handling and for any state but kLocationNotSelected, since only a
        // chosen place needs its name readable.
        if (step->getValue2() != kLocationNotSelected) uncoverName(step->getValue1());
      }
      break;
    case kMsgLockedLocationTouched:
      if (const auto* touch = messageAs(message, kMsgLockedTouch)) {
        onLockedLocationTouched(touch->getValue1(), touch->getValue2());
      }
      break;
    case kMsgLocationStartsLevel:
      if (const auto* starts = messageAs(message, kMsgLocationStartsLevel)) recordBattle(starts->getValue());
      break;
    case kMsgRemoveEventLocation:
      if (const auto* gone = messageAs(message, kMsgRemoveEventLocation)) removeLocation(gone->getValue());
      break;
    case kMsgRegenerateWorldEvents:
      m_worldEvents.regenerateEvents();
      break;
    case kMsgMarkerAreaChanged:
      // The HUD hangs from the top edge, so its y is the visible height and has to be set again
      // when the area changes.
      if (m_hudNode) m_hudNode->setPosition(gx::GxPoint(0, Utility::getVisibleRect().size.height));
      break;
    case kMsgCurrencyChanged:
      // Only a message that carries a CurrencySpentReason opens the shop; the same id with another
      // payload gives null here.
      if (const auto* shortage = messageAs(message, kMsgGoldShort)) {
        if (ShopPopup* popup = ShopPopup::create(shortage->getValue())) pushState(popup);
      }
      break;
    default:
      break;
  }
}

// Input lock.

void WorldMapLayer::lock(LockReason reason) {
  // The messages and the input block belong to the change from unlocked to locked. A further
  // reason taken while another is held only sets its bit.
  const bool wasLocked = anyLockBit();
  m_lockMask |= uint64_t{1} << reason;
  if (wasLocked || !anyLockBit()) return;
  dispatchLayerMessage(CustomValueMessage<bool>(kMsgWorldMapInputFree, false));
  // The flag pairs the push with the pop in unlock, so that this layer holds at most one input
  // block however many reasons are set.
  if (!m_inputBlockHeld) {
    m_inputBlockHeld = true;
    Utility::pushInputBlock();
  }
  dispatchLayerMessage(CustomValueMessage<bool>(kMsgLocationNamesShown, true));
}

void WorldMapLayer::unlock(LockReason reason) {
  // Mirrors lock: input comes back only when the last reason goes. With mask 101, clearing bit 0
  // leaves 100 and the layer stays locked. Clearing a bit that is not set changes nothing, so
  // callers may unlock twice.
  const bool wasLocked = anyLockBit();
  m_lockMask &= ~(uint64_t{1} << reason);
  if (!wasLocked || anyLockBit()) return;
  dispatchLayerMessage(CustomValueMessage<bool>(kMsgWorldMapInputFree, true));
  if (m_inputBlockHeld) {
    m_inputBlockHeld = false;
    Utility::popInputBlock();
  }
  dispatchLayerMessage(CustomValueMessage<bool>(kMsgLocationNamesShown, false));
  // The check is put off by 0.01 s, so code that unlocks and locks again in the same step has
  // finished before onInputUnlocked looks at the mask.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.01f),
                                                 solvane::LambdaAction::create([this] { onInputUnlocked(); })));
}

// Narrower than the mask: only the fade-in bit and an unfinished scene transition count, not the
// encounter or dimming-popup locks.
bool WorldMapLayer::isInputLocked() const { return !m_transitionFinished || (m_lockMask & (uint64_t{1} << kLockFadeIn)); }

void WorldMapLayer::onInputUnlocked() {
  // The mask is tested again because a lock may have been taken during the short delay. The
  // pending flag then stays set and the next unlock gets to it.
  if ((m_lockMask & kLockBits) != 0 || !m_objectiveFrameUpdatePending) return;
  m_objectiveFrameUpdatePending = false;
  if (m_objectiveFrame) m_objectiveFrame->openFor(QuestObjectiveFrame::kOpenSeconds);
}

void WorldMapLayer::onUiStackChanged() {
  bool dimming = false;
  // One dimming state anywhere in the stack is enough, not just the top one.
  for (util::UiState* state : getStates()) dimming = dimming || state->dimsBackground();
  // Worked out anew from the stack on each change. lock and unlock can be repeated for the same
  // reason, so no earlier state has to be remembered.
  if (dimming) {
    lock(kLockDimPopup);
  } else {
    unlock(kLockDimPopup);
  }
  dispatchLayerMessage(CustomValueMessage<bool>(kMsgWorldMapMovesEnabled, !dimming));
  // Pausing also holds back actions run on this layer, such as the encounter announcement and the
  // delayed check from unlock, until no dimming state is left.
  if (dimming) {
    pauseSchedulerAndActions();
  } else {
    resumeSchedulerAndActions();
  }
  // A layer that is being left must not open a reward or an offer, hence the m_exiting test.
  if (getStates().empty() && !m_exiting) runIdleCheck();
}

// Arrival, travel and battles.

void WorldMapLayer::onArrival(Location* location, bool fast) {
  if (!location) return;
  save();
  m_followParty = true;
  const bool encounter = location->getKind() == Location::kKindEncounter;
  // The same time goes to catchUp and to the first delay below. For an encounter the second delay
  // adds 2.0 - 0.5 = 1.5 s; otherwise it adds nothing.
  const float hold = encounter ? 0.5f : 1.5f;
  catchUp(hold);
  if (m_mapRoot) {
    // The screen stays dimmed for 2 s before an encounter and 1.5 s otherwise.
    m_mapRoot->runAction(gx::GxSequence::create(
        solvane::LambdaAction::create([this] { setBackgroundDimmed(true); }), gx::GxDelayTime::create(hold),
        gx::GxDelayTime::create(encounter ? 2.0f - hold : 0.0f),
        solvane::LambdaAction::create([this] { setBackgroundDimmed(false); }), nullptr));
  }
  // -1 stands for no encounter and is what checkForContinueTravel tests. Only the encounter case
  // below sets an id again.
  m_pendingEncounterId = -1;
  switch (location->getKind()) {
    case Location::kKindFixed:
    case Location::kKindEvent:
      // A fast arrival at a fixed or event location opens no popup; saving, following the party
      // and dimming have happened all the same.
      if (!fast) {
        if (LocationPopup* popup = LocationPopup::create(location)) pushState(popup);
      }
      break;
    case Location::kKindEncounter: {
      // The popup opens 2 s later, so the layer takes its own reference and locks input for the
      // time between.
      setPendingEncounter(location);
      lock(kLockEncounter);
      // Without generated data the id stays -1, and the encounter will not be announced again by
      // checkForContinueTravel.
      m_pendingEncounterId = location->getGeneratedData() ? location->getGeneratedData()->getId() : -1;
      m_encounterDifficultyIndex = RandomGenerator::getGlobal().nextInt(3);
      // The 2 s wait equals the dimmed time, so the popup comes as the background clears.
      // showRandomEncounterPopup already gives back the lock, so the unlock after it finds the bit
      // cleared.
      gx::GxAction* announcement = gx::GxSequence::create(
          gx::GxDelayTime::create(2.0f), solvane::LambdaAction::create([this] { showRandomEncounterPopup(); }),
          solvane::LambdaAction::create([this] { unlock(kLockEncounter); }), nullptr);
      announcement->setTag(kEncounterAnnouncementTag);
      runAction(announcement);
      break;
    }
    default:
      break;
  }
}

// The immediate counterpart of onArrival: no save, no dimming and no 2 s wait before the encounter
// popup.
void WorldMapLayer::onEncounterStarted(Location* location) {
  if (!location) return;
  m_followParty = true;
  switch (location->getKind()) {
    case Location::kKindEncounter:
      setPendingEncounter(location);
      // Balanced by the unlock at the end of showRandomEncounterPopup.
      lock(kLockEncounter);
      showRandomEncounterPopup();
      break;
    case Location::kKindFixed:
    case Location::kKindEvent:
      GXLOG("WorldMapLayer: not implemented yet: a battle of '%s' started at the marker", location->getId().c_str());
      if (LocationPopup* popup = LocationPopup::create(location)) pushState(popup);
      break;
    default:
      break;
  }
}

void WorldMapLayer::setPendingEncounter(Location* location) {
  // The new reference is taken before the old one is dropped. If the same location is passed again
  // and this is its last reference, the count goes 1, 2, 1 instead of reaching 0 and destroying
  // it. Null just clears the member.
  if (location) location->retain();
  if (m_pendingEncounter) m_pendingEncounter->release();
  m_pendingEncounter = location;
}

bool WorldMapLayer::hasOpenJourney() const {
  const std::string& destination = PlayerProfile::getInstance()->getRouteLocationId();
  // A saved destination that is no longer on the map does not count as a journey.
  return !destination.empty() && findLocationByName(destination);
}

// Collapses the objective panel when it lies over the name banner of the chosen location.
void WorldMapLayer::uncoverName(Location* location) {
  if (!location || !m_objectiveFrame || !m_mapRoot) return;
  const int panel = m_objectiveFrame->getState();
  // In its other states the panel is left alone, so a collapsed one is not set to collapsed again.
  if (panel != QuestObjectiveFrame::kOpen && panel != QuestObjectiveFrame::kBouncing) return;
  LocationNameScroll* scroll = nullptr;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_mapRoot->getChildren(), child) {
    auto* each = dynamic_cast<LocationNameScroll*>(child);
    if (each && each->getLocation() == location) scroll = each;
  }
  if (!scroll) return;
  const gx::GxRect name = scroll->getBannerBounds();
  bool covered = false;
  // The box and the background are tested separately, and either may be missing. Covering the name
  // with one of them is enough.
  for (gx::GxNode* part : {m_objectiveFrame->getBox(), static_cast<gx::GxNode*>(m_objectiveFrame->getBackground())}) {
    if (!part) continue;
    const gx::GxPoint low = part->convertToWorldSpace(gx::GxPoint());
    const gx::GxPoint high =
        part->convertToWorldSpace(gx::GxPoint(part->getContentSize().width, part->getContentSize().height));
    // Two rectangles overlap when they do so on both axes. A name from x 100 to 300 and a part
    // from 250 to 500 overlap in x, as 300 > 250 and 100 < 500. min and max allow for corners that
    // swap in the conversion, and edges that merely touch do not count.
    covered = covered || (name.getMaxX() > std::min(low.x, high.x) && name.getMinX() < std::max(low.x, high.x) &&
                          name.getMaxY() > std::min(low.y, high.y) && name.getMinY() < std::max(low.y, high.y));
  }
  // The chosen place's name matters more now than the list: the panel goes back to its tab.
  if (covered) m_objectiveFrame->setState(QuestObjectiveFrame::kCollapsed);
}

// Acts on two states only: a travel target sets the party moving, an offered one opens the travel
// popup with the number of encounters. Other states pass without effect.
void WorldMapLayer::onTravelChosen(Location* location, int state, bool fast) {
  if (!location || !m_partyMarker) return;
  if (state == kLocationTravelTarget) {
    m_partyMarker->travelTo(location, fast, hasOpenJourney());
  } else if (state == kLocationTravelOffered) {
    int encounters = 0;
    // During a journey the marker already knows how many encounters are left; only a new trip
    // needs an estimate from the path.
    if (hasOpenJourney()) {
      encounters = m_partyMarker->getEncountersLeft();
    } else if (m_tileMap) {
      Pathfinder pathfinder;
      std::unique_ptr<worldmap::Path> path(
          pathfinder.findPath(*m_tileMap, m_partyMarker->getTile(), location->getTile()));
      // One encounter per 8 path nodes, rounded down and capped at 2: 7 nodes give 0, 8 to 15 give
      // 1, and 16 or more give 2. Without a path the number stays 0.
      if (path) encounters = std::min(static_cast<int>(path->getNodeCount() / 8), 2);
    }
    if (TravelPopup* popup = TravelPopup::create(location, encounters)) pushState(popup);
  }
}

void WorldMapLayer::onLockedLocationTouched(Location* location, int state) {
  // Only selecting a location that is still locked starts its conversation; lockLocation is where
  // the conversation id is set.
  if (!location || state != kLocationSelected || location->getVisibility() != Location::kVisibilityLocked) return;
  const std::string& id = location->getLockConversation();
  if (id.empty()) return;
  QuestDB* questDB = m_questHandler.getQuestDB();
  Conversation* conversation = questDB ? questDB->getConversation(id) : nullptr;
  if (!conversation) {
    // Nothing to show: the quest file lacks the conversation or could not be read.
    GXLOG("WorldMapLayer: the lock conversation '%s' of '%s' is not in the world-map quests", id.c_str(),
          location->getId().c_str());
    return;
  }
  startConversation(conversation);
}

// Keeps what is known about the battle's location in members of the layer: name, kind, snow
// terrain and the generated map.
void WorldMapLayer::recordBattle(Location* location) {
  if (!location) return;
  m_lastLocationName = location->getId();
  m_lastLocationKind = location->getKind();
  m_winterMap = m_tileMap && m_tileMap->getTerrain(location->getTile()) == kTerrainSnow;
  if (m_winterMap) GXLOG("winter map!!");
  // A location without generated data leaves the map id and group name of an earlier battle in
  // place, and a row without a group leaves the group name.
  if (const GeneratedMapData::Handle& row = location->getGeneratedData()) {
    m_lastMapId = row->getId();
    if (row->getGroup()) m_lastGroupName = row->getGroup()->getName();
  }
}

// Locations.

Location* WorldMapLayer::createEncounterLocation(const Coordinate& tile, const worldmap::PathNode::EncounterEntry& entry,
                                                 const gx::GxPoint& screenPoint) {
  WorldMapLocationData data;
  data.name = kEncounterLocationName;
  // The encounter enters the map invisible, unlike an event location, which starts with normal
  // visibility.
  data.state = Location::kVisibilityInvisible;
  data.icon = kEncounterIcon;
  if (m_tileMap) {
    const gx::GxPoint centre = m_tileMap->picturePointOfTile(tile);
    data.x = static_cast<int32_t>(centre.x);
    data.y = static_cast<int32_t>(centre.y);
  }
  Location* location = Location::create(this, data, Location::kKindEncounter);
  if (!location) return nullptr;
  location->setGeneratedData(entry.data);
  placeLocation(location);
  location->setDifficultyIndex(entry.difficulty.getOffsetIndex());
  // Set after placeLocation, so the caller's screen point has the last word over the position from
  // the record.
  location->setPosition(screenPoint);
  location->setTile(tile);
  if (entry.data) location->setQuestFileName(entry.data->getQuestFileName());
  // The empty id and map make this an override that carries just the fixed level of the entry.
  location->addOverride(std::string(), std::string(), LocationOverride::kModeCustom, entry.difficulty.getFixedLevel());
  // Listed here as well, because removeEncounterLocation looks an encounter up by its tile in this
  // list.
  m_randomEncounters.push_back(location);
  return location;
}

void WorldMapLayer::removeEncounterLocation(float delay, float duration, const Coordinate& tile) {
  auto found = std::find_if(m_randomEncounters.begin(), m_randomEncounters.end(),
                            [&tile](Location* location) { return location->getTile() == tile; });
  // With no encounter on the tile the marker's count is left alone; it goes down only together
  // with a removed location.
  if (found == m_randomEncounters.end()) return;
  Location* location = *found;
  m_randomEncounters.erase(found);
  auto listed = std::find(m_locations.begin(), m_locations.end(), location);
  if (listed != m_locations.end()) m_locations.erase(listed);
  location->fadeOutAndDestroy(delay, duration);
  if (m_partyMarker) m_partyMarker->decrementEncountersLeft();
  // The layer's reference goes last, after the location has been taken off both lists and its
  // fade-out has been started.
  location->release();
}

void WorldMapLayer::removeLocation(Location* location) {
  // Looks the pointer up before using it, so null, an unknown location or a second removal ends at
  // the next line.
  auto listed = std::find(m_locations.begin(), m_locations.end(), location);
  if (!location || listed == m_locations.end()) return;
  m_locations.erase(listed);
  auto encounter = std::find(m_randomEncounters.begin(), m_randomEncounters.end(), location);
  if (encounter != m_randomEncounters.end()) m_randomEncounters.erase(encounter);
  dropSignpost(location);
  // Sent while the location is still alive, so that receivers can let go of their pointers to it.
  dispatchLayerMessage(CustomValueMessage<Location*>(kMsgLocationRemoved, location));
  // The node fades for 1 s and then leaves its parent. Until that moment the parent's reference
  // keeps it alive, which is why the layer can release its own right after.
  location->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxFadeOut::create(1.0f), solvane::LambdaAction::create([location] { location->removeFromParentAndCleanup(true); })));
  location->release();
}

// Brings the quest markers and signposts in line with the overrides: a location with at least one
// override is shown as a quest target, one without is not.
void WorldMapLayer::updateLocationMarkers() {
  for (Location* location : m_locations) {
    Signpost* signpost = getSignpost(location);
    // World events keep their pinned arrow whatever the quests say.
    const bool pinned = location->getKind() == Location::kKindEvent;
    if (location->getOverrides().empty()) {
      dispatchLayerMessage(CustomValueMessage<Location*>(kMsgHideQuestTargets, location));
      if (signpost && !pinned) signpost->setVisible(false);
    } else {
      dispatchLayerMessage(CustomValuesMessage<Location*, bool>(kMsgShowQuestTargets, location, true));
      if (signpost && !pinned) signpost->setVisible(true);
    }
  }
}

Location* WorldMapLayer::createEventLocation(const Coordinate& tile, const GeneratedMapData::Handle& data,
                                             const std::string& name, const std::string& icon, int difficultyIndex) {
  WorldMapLocationData record;
  record.name = name;
  record.state = Location::kVisibilityNormal;
  // The record is moved from the tile centre by half a cell, left in x and up in y, whereas an
  // encounter uses the centre itself.
  const int half = kLocationCellSize / 2;
  if (m_tileMap) {
    const gx::GxPoint centre = m_tileMap->picturePointOfTile(tile);
    record.x = static_cast<int32_t>(centre.x) - half;
    record.y = static_cast<int32_t>(centre.y) + half;
  }
  // The icon of the generated data wins; the one passed in is used when there is no data or its
  // icon is empty.
  record.icon = data && !data->getIcon().empty() ? data->getIcon() : icon;
  Location* location = Location::create(this, record, Location::kKindEvent);
  if (!location) return nullptr;
  location->setGeneratedData(data);
  location->setDifficultyIndex(difficultyIndex);
  if (data) location->setQuestFileName(data->getQuestFileName());
  placeLocation(location);
  addNameScroll(location);
  return location;
}

void WorldMapLayer::removeEventLocation(Location* location) { removeLocation(location); }

// Quests.

void WorldMapLayer::questStarted(QuestTracker* quest) {
  // Announces the target location of objectives that ask for a map to be completed and have a
  // marker; other objectives are skipped.
  if (!quest || !quest->getQuest()) return;
  for (const auto& objective : quest->getQuest()->objectives) {
    const auto* completeMap = dynamic_cast<const ObjectiveCompleteMap*>(objective.get());
    if (!completeMap || !completeMap->hasMarker()) continue;
    // A location the map lacks goes as none, which every quest marker hears.
    Location* location = findLocationByName(completeMap->getLocationName());
    // post is given a message from the heap that nothing here deletes, while dispatchLayerMessage
    // passes one that lives only for the call. The false differs from the true sent by
    // updateLocationMarkers.
    GameEventDispatcher::getInstance()->post(
        new CustomValuesMessage<Location*, bool>(kMsgShowQuestTargets, location, false));
  }
}

void WorldMapLayer::questFinished(QuestTracker* quest) {
  if (quest && quest->getQuest()) {
    for (const auto& objective : quest->getQuest()->objectives) {
      const auto* completeMap = dynamic_cast<const ObjectiveCompleteMap*>(objective.get());
      // Unlike questStarted this does not ask for a marker, so the hide message goes out for
      // objectives that never showed one too.
      if (!completeMap) continue;
      Location* location = findLocationByName(completeMap->getLocationName());
      GameEventDispatcher::getInstance()->post(new CustomValueMessage<Location*>(kMsgHideQuestTargets, location));
    }
  }
  // The title serves as the stored quest id. A quest without a title leaves the previous id in the
  // profile.
  if (quest && quest->getQuest() && !quest->getQuest()->title.empty()) {
    PlayerProfile::getInstance()->setLastQuestId(quest->getQuest()->title);
  }
  // Saved after the id was set, so that the save can include it, and also when there is no quest.
  save();
}

void WorldMapLayer::startConversation(Conversation* conversation) {
  if (!conversation) return;
  if (ConversationPopup* popup = ConversationPopup::create(conversation, this, nullptr)) pushState(popup);
}

void WorldMapLayer::playSound(const Statement::SoundEntry& entry) {
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  if (!engine) return;
  // A sound that cannot be created is skipped silently; the quest goes on without it.
  if (zqutil::AudioPlayer* player = engine->createPlayer(kQuestSoundGroup, entry.soundName)) player->play();
}

void WorldMapLayer::showLocation(const std::string& name, bool animated) {
  Location* location = findLocationByName(name);
  if (!location) return;
  // Read before the visibility changes. Only a location that was invisible fades in; a locked one
  // simply becomes normal.
  const bool wasInvisible = location->getVisibility() == Location::kVisibilityInvisible;
  location->setVisibility(Location::kVisibilityNormal);
  if (wasInvisible && animated) startLocationFadeIn(location);
}

void WorldMapLayer::lockLocation(const std::string& name, const std::string& lockConversation) {
  Location* location = findLocationByName(name);
  if (!location) return;
  location->setVisibility(Location::kVisibilityLocked);
  location->setLockConversation(lockConversation);
}

void WorldMapLayer::overrideLocation(const std::string& name, const std::string& map, const std::string& overrideId,
                                     int mode, int difficulty) {
  // A place that already has the quest stamp for this map gets no further override.
  if (hasQuestStamp(name, map)) return;
  if (Location* location = findLocationByName(name)) location->addOverride(overrideId, map, mode, difficulty);
}

void WorldMapLayer::generateWorldEvent(const Coordinate& position, const std::string& mapId,
                                       const std::string& questFile, const std::string& background,
                                       const std::string& foreground, const std::string& title,
                                       const std::string& description, const std::string& icon,
                                       const std::set<std::string>& keys) {
  Location* location = m_worldEvents.generateCustomEvent(position, mapId, questFile, background, foreground, title,
                                                         description, icon, keys);
  // Without a created event there is nothing to mark or fade in.
  if (!location) return;
  location->setQuestGenerated(true);
  startLocationFadeIn(location);
}

void WorldMapLayer::startGeneratingWorldEvents(const std::string& subtitle) {
  m_worldEvents.setDisabled(false);
  // With no events yet, the flag leaves the fade-in for later; otherwise the existing ones start
  // now.
  if (m_worldEvents.getActiveEvents().empty()) {
    m_eventsAwaitingFadeIn = true;
  } else {
    // Works on a copy, as startLocationFadeIn sends messages and the loop must stay valid if the
    // list changes meanwhile. The first event begins to fade and the rest are queued.
    const std::vector<Location*> events = m_worldEvents.getActiveEvents();
    for (Location* event : events) startLocationFadeIn(event);
  }
  // Without fadeOut the line stays up during the fade-ins, and endLocationFadeIn takes it away
  // after the last one.
  showSubtitle(subtitle, false);
}

// No fade-in run is there to end this line, so it has to fade out by itself.
void WorldMapLayer::showMessage(const std::string& text) { showSubtitle(text, true); }

}  // namespace vorrak
