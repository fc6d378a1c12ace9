/*
 * Models a place on the world map: its icon, selection ring and player marker, its selection
 * state, its saved record and the start of its battle. A tap on an icon only dispatches a message;
 * the locations on the stage receive it in handleEvent, where the tapped one advances its state
 * and the others deselect. Each state change of a location that is no encounter is dispatched in
 * turn, and from it the locations decide whether their buttons are usable. startMap is the way
 * out, turning location data and saved or fresh parameters into the next scene.
 */
#include "worldmap/Location.h"

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionAppearance.h"
#include "base/GxLog.h"
#include "battle/BookmarkSavegame.h"
#include "battle/FixedLocationData.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "framework/core/GxActionSuicide.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "party/Group.h"
#include "scenes/LoadingSceneGame.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/WorldEventHandler.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak {

namespace {

constexpr const char* kLocationPlayerMarkerFile =
    "worldmap/spine/event_icon_player_position/event_icon_player_position.json";
constexpr const char* kLocationSelectionRingFile =
    "worldmap/spine/event_icon_select_location/event_icon_select_location.json";
constexpr const char* kLocationIdleAnimation = "stand_idle";
constexpr const char* kLocationDefaultMap = "MAP_NORMAL";
constexpr int kLocationIconTouchPriority = 100;
constexpr float kLocationStartFadeSeconds = 1.0f;
// The map the party selection's back button opens: a plain entry from the selection.
constexpr int kLocationBackMapMode = 1;

// Built at first use and shared by startMap and LevelStartPopup. The defaults make the real
// loading, selection and map scenes until setStartCreators replaces them.
Location::StartCreators& locationStartCreators() {
  static Location::StartCreators creators{
      [](std::shared_ptr<ILocationData> data, GameStartParameters::Handle parameters) -> gx::GxScene* {
        return LoadingSceneGame::create(kCampaignSlot, std::move(data), std::move(parameters));
      },
      [](SceneCreator back, SceneCreator next) -> gx::GxScene* { return GroupSelection::create(back, next); },
      [] { return WorldMapScene::create(WorldMapData::getInstance(), kLocationBackMapMode, nullptr); }};
  return creators;
}

// Returns a hidden node with a reference that the caller owns, or null when the skeleton can't be
// loaded. The destructor gives that reference back.
AnimatedSpineNode* locationSpine(const char* file) {
  AnimatedSpineNode* node = AnimatedSpineNode::create(nullptr, file, "default");
  if (!node) {
    GXLOG("Location: the skeleton '%s' could not be loaded; the location shows without it", file);
    return nullptr;
  }
  node->retain();
  node->playAnimation(kLocationIdleAnimation, nullptr, nullptr, true);
  node->setVisible(false);
  return node;
}

// Accepts temporaries, which die at the end of the calling statement, so a receiver must not keep
// a pointer to the message.
void dispatchLocationMessage(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

Location::~Location() {
  // Unregistering comes first, so no message can reach a location whose nodes are already
  // released.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_icon) m_icon->release();
  if (m_selectionRing) m_selectionRing->release();
  if (m_playerMarker) m_playerMarker->release();
}

Location* Location::create(WorldMapLayer* layer, const WorldMapLocationData& data, int kind) {
  Location* location = new Location(kind);
  // Data and layer are set before init, because init reads the icon name and the visibility state
  // from m_data.
  location->m_data = data;
  location->m_layer = layer;
  if (!location->init()) {
    location->release();
    return nullptr;
  }
  location->autorelease();
  return location;
}

// Builds from the icon outwards, since marker and overlay are placed by the icon's size and hang
// on it. A missing icon, ring or marker doesn't make init fail; later code must test each for
// null.
bool Location::init() {
  if (!gx::GxNodeRGBA::init()) return false;
  if (m_kind == kKindEncounter) {
    AnimatedSpineNode* spine = AnimatedSpineNode::create(nullptr, m_data.icon, "default");
    if (spine) {
      spine->update(0);
      setContentSize(spine->getContentSize());
      m_icon = spine;
    } else {
      GXLOG("Location: the encounter skeleton '%s' could not be loaded; the location has no icon",
            m_data.icon.c_str());
    }
  } else if (m_kind >= kKindFixed && m_kind <= kKindWaypoint) {
    // The button doesn't call onTapped itself. The message goes through the dispatcher so that the
    // other locations learn of the tap and can deselect.
    MenuButtonSprite* button = createMenuButton(m_data.icon.c_str(), nullptr, nullptr, [this](MenuButton*) {
      dispatchLocationMessage(CustomValueMessage<Location*>(kMsgLocationPressed, this));
    });
    button->setTouchPriority(kLocationIconTouchPriority);
    setContentSize(button->getContentSize());
    m_icon = button;
  }
  if (m_icon) {
    addChild(m_icon);
    // The extra reference keeps the icon alive while setVisibility has it detached from the
    // location.
    m_icon->retain();
  }
  // The ring is a child of the location, the marker a child of the icon, both at z -1. The marker
  // therefore leaves the tree and scales together with the icon.
  if ((m_selectionRing = locationSpine(kLocationSelectionRingFile))) addChild(m_selectionRing, -1);
  if ((m_playerMarker = locationSpine(kLocationPlayerMarkerFile)) && m_icon) {
    // Half the icon's size centres the marker: an icon of 80 by 60 puts it at (40, 30).
    m_playerMarker->setPosition(gx::GxPoint(m_icon->getContentSize().width / 2, m_icon->getContentSize().height / 2));
    m_icon->addChild(m_playerMarker, -1);
  }
  if (m_icon) {
    if (gx::GxSprite* overlay = gx::GxSprite::createWithSpriteFrameName("world_map_location_done")) {
      // The overlay sits near the lower right corner: an icon 80 wide puts it at (75, 8). It is
      // not retained and lives as the icon's child.
      overlay->setPosition(gx::GxPoint(m_icon->getContentSize().width - 5, 8));
      overlay->setScale(0.9f);
      m_icon->addChild(overlay, 0);
      m_lockedOverlay = overlay;
    }
  }
  if (m_kind == kKindWaypoint && m_icon) {
    m_icon->setScale(2.0f);
    if (m_selectionRing) m_selectionRing->setScale(0.7f);
    // The marker inherits the icon's scale of 2, so 0.35 comes out as 0.7 and matches the ring,
    // which doesn't inherit it.
    if (m_playerMarker) m_playerMarker->setScale(0.7f / 2.0f);
  }
  // Runs after the icon and overlay exist, because it attaches or detaches the one and toggles the
  // other.
  setVisibility(m_data.state);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

void Location::onEnter() {
  gx::GxNodeRGBA::onEnter();
  // Messages arrive only between onEnter and onExit; a location off the stage misses them and
  // keeps its last state and flags.
  registerForMessages();
}

void Location::onExit() {
  unregisterFromMessages();
  gx::GxNodeRGBA::onExit();
}

const std::vector<int>& Location::getMessageTypes() {
  // Must hold each type that handleEvent treats. A new branch there is never reached until its
  // type is listed here.
  static const std::vector<int> types{kMsgWorldMapInputFree, kMsgLocationPressed,          kMsgTravelConfirmed,
                                      kMsgLocationSelectionChanged, kMsgTravelToLocation, kMsgLocationReached,
                                      kMsgJourneyContinues,  kMsgStopReached};
  return types;
}

void Location::registerForMessages() {
  for (int type : getMessageTypes()) GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
}

void Location::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void Location::showPlayerMarker() {
  if (m_playerMarker) m_playerMarker->setVisible(true);
}

void Location::addDisableFlags(int flags) {
  // Flags are independent reasons for being disabled, and the button works only when none is left.
  // With input off and a journey both set, freeing the input still leaves it disabled.
  m_disableFlags |= flags;
  refreshEnabled();
}

void Location::removeDisableFlags(int flags) {
  m_disableFlags &= ~flags;
  refreshEnabled();
}

void Location::refreshEnabled() {
  // Encounter icons are skeletons, not buttons, so the cast yields null and only the flags are
  // kept.
  if (auto* button = dynamic_cast<MenuButtonSprite*>(m_icon)) {
    const bool enabled = m_disableFlags == 0;
    button->setClickable(enabled);
    button->setButtonState(enabled ? MenuButton::Normal : MenuButton::Disabled);
  }
}

void Location::setVisibility(int visibility) {
  m_visibility = visibility;
  // Normal and locked both show the place and leave it tappable; onTapped refuses travel to a
  // locked one. A value that is none of the three is stored but changes nothing on screen.
  if (visibility == kVisibilityNormal || visibility == kVisibilityLocked) {
    setVisible(true);
    removeDisableFlags(kDisabledInvisible);
    if (m_icon && m_icon->getParent() != this) addChild(m_icon);
    if (m_lockedOverlay) m_lockedOverlay->setVisible(visibility == kVisibilityLocked);
  } else if (visibility == kVisibilityInvisible) {
    setVisible(false);
    addDisableFlags(kDisabledInvisible);
    // The icon is taken out of the tree but not destroyed, and the branch above puts it back.
    if (m_icon && m_icon->getParent() == this) removeChild(m_icon, false);
  }
}

// Updates the ring, stores the state, then announces it. Encounters change state silently.
void Location::setSelectionState(SelectionState state) {
  if (m_selectionRing) {
    if (state == kLocationNotSelected) {
      m_selectionRing->setVisible(false);
    } else if (state == kLocationSelected) {
      // Where the player marker is showing, a plain selection gets no ring. Offering or confirming
      // travel shows the ring regardless.
      m_selectionRing->setVisible(!m_playerMarker || !m_playerMarker->isVisible());
    } else if (state == kLocationTravelOffered || state == kLocationTravelTarget) {
      m_selectionRing->setVisible(true);
    }
  }
  // Stored before the dispatch, because the announcement comes back to handleEvent, which compares
  // m_selectionState and must see the new value.
  m_selectionState = state;
  if (m_kind != kKindEncounter) {
    dispatchLocationMessage(LocationSelectionMessage(kMsgLocationSelectionChanged, this, state, m_fastTravel));
  }
}

void Location::resetSelection() {
  // This also lifts a lock or makes a hidden place visible again, not just the selection.
  setVisibility(kVisibilityNormal);
  setSelectionState(kLocationNotSelected);
}

void Location::setQuestStamp(bool done) {
  if (m_kind != kKindEvent) return;
  // 0 means no stamp, 1 done and 2 failed. Any value but 0 makes onTapped refuse travel.
  m_questStamp = done ? 1 : 2;
  const char* frame = done ? "world_map_quest_done" : "world_map_quest_failed";
  if (auto* button = dynamic_cast<MenuButtonSprite*>(m_icon)) button->setFrames(frame, frame, frame, 0);
}

void Location::fadeOutAndDestroy(float delay, float duration) {
  // With a delay of 0.5 and a duration of 1, the last step runs after 1.5 seconds. The icon fades
  // along because init enabled cascading opacity.
  runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay), gx::GxFadeOut::create(duration),
                                   zqutil::GxActionSuicide::create(), nullptr));
}

void Location::handleEvent(const Message& message) {
  const int type = message.getType();
  if (const auto* pressed = messageAs(message, kMsgLocationPressed)) {
    Location* tapped = pressed->getValue();
    // A tap that names no location or an encounter leaves the current selection as it is.
    if (!tapped || tapped->getKind() == kKindEncounter) return;
    if (tapped != this) {
      // Runs even if this location wasn't selected, so it announces itself as not selected again.
      setSelectionState(kLocationNotSelected);
    } else {
      onTapped();
    }
  } else if (const auto* reached = messageAs(message, kMsgLocationReached)) {
    onArrival(reached->getValue1(), reached->getValue2());
  } else if (const auto* stop = messageAs(message, kMsgStopReached)) {
    if (stop->getValue() == this && m_kind == kKindEncounter && dynamic_cast<AnimatedSpineNode*>(m_icon)) {
      m_icon->setScale(0.18f);
    }
  } else if (const auto* input = messageAs(message, kMsgWorldMapInputFree)) {
    if (input->getValue()) {
      removeDisableFlags(kDisabledInputOff);
    } else {
      addDisableFlags(kDisabledInputOff);
    }
  } else if (type == kMsgLocationSelectionChanged) {
    const auto* changed = dynamic_cast<const LocationSelectionMessage*>(&message);
    if (!changed) return;
    const SelectionState state = changed->getValue2();
    // The journey flag is on while a travel target is set and comes off as soon as a location
    // returns to an earlier state.
    if (state == kLocationNotSelected || state == kLocationTravelOffered) {
      removeDisableFlags(kDisabledJourney);
    } else if (state == kLocationSelected) {
      removeDisableFlags(kDisabledJourney);
      // Keeps a single selection: when A becomes selected, a selected B steps back. B's own
      // announcement carries the not selected state and so takes the branch above, which ends the
      // exchange.
      if (changed->getValue1() != this && m_selectionState == kLocationSelected) setSelectionState(kLocationNotSelected);
    } else if (state == kLocationTravelTarget) {
      addDisableFlags(kDisabledJourney);
    }
  } else if (const auto* confirmed = messageAs(message, kMsgTravelConfirmed)) {
    if (confirmed->getValue1() == this) {
      // Set before the state change, because the announcement sent there carries m_fastTravel.
      m_fastTravel = confirmed->getValue2();
      setSelectionState(kLocationTravelTarget);
    }
  } else if (messageAs(message, kMsgJourneyContinues)) {
    addDisableFlags(kDisabledJourney);
  } else if (const auto* closed = messageAs(message, kMsgTravelToLocation)) {
    // A false second value puts the location back from its travel state to plain selection, which
    // also frees the buttons again.
    if (closed->getValue1() == this && !closed->getValue2()) setSelectionState(kLocationSelected);
  }
}

// The first tap selects, the second acts. For an ordinary distant place the second tap offers
// travel; once travel is offered or confirmed, further taps do nothing here.
void Location::onTapped() {
  const bool refusesTravel = m_questStamp != 0 || m_kind == kKindWaypoint || m_visibility == kVisibilityLocked;
  const bool partyHere = PlayerProfile::getInstance()->getWorldMapMarker() == m_tile;
  if (m_selectionState == kLocationNotSelected) {
    setSelectionState(kLocationSelected);
    // The party already stands on this tile, so the first tap counts as an arrival and no journey
    // is needed.
    if (!refusesTravel && partyHere) {
      dispatchLocationMessage(CustomValuesMessage<Location*, bool>(kMsgLocationReached, this, false));
    }
  } else if (m_selectionState == kLocationSelected) {
    if (refusesTravel) {
      // The state doesn't change, but setting it again repeats the announcement before the refusal
      // is reported.
      setSelectionState(kLocationSelected);
      dispatchLocationMessage(
          LocationSelectionMessage(kMsgLockedLocationTouched, this, m_selectionState, m_fastTravel));
    } else if (partyHere || m_data.start) {
      // A start location is treated as reached wherever the party stands.
      dispatchLocationMessage(CustomValuesMessage<Location*, bool>(kMsgLocationReached, this, false));
    } else {
      setSelectionState(kLocationTravelOffered);
    }
  }
}

void Location::onArrival(Location* location, bool fast) {
  if (location == this) {
    if (m_kind != kKindEncounter) {
      // The marker must be visible before the state is set below: setSelectionState then sees it
      // and keeps the ring hidden.
      showPlayerMarker();
      if (m_selectionRing) m_selectionRing->setVisible(false);
      if (!fast) setSelectionState(kLocationSelected);
    } else if (auto* spine = dynamic_cast<AnimatedSpineNode*>(m_icon)) {
      spine->playAnimationOnce(kLocationIdleAnimation, nullptr, nullptr);
    }
    return;
  }
  // Arriving at an encounter leaves the marker where it was, as does a null location.
  if (location && location->getKind() != kKindEncounter && m_playerMarker) m_playerMarker->setVisible(false);
  // Reached for an arrival anywhere else, encounters included: resolved places and waypoints ask
  // to be removed once the party is at another stop.
  if (isResolvedOrWaypoint()) dispatchLocationMessage(CustomValueMessage<Location*>(kMsgRemoveEventLocation, this));
}

std::shared_ptr<ILocationData> Location::getLocationData() const {
  // Generated data wins over the fixed entries. Otherwise the first override picks the map
  // variant, and an override with an empty map name falls back to the default.
  if (m_generatedData) return m_generatedData;
  const std::string variant =
      !m_overrides.empty() && !m_overrides.front().getMap().empty() ? m_overrides.front().getMap() : kLocationDefaultMap;
  return m_data.pickFixedData(variant);
}

std::string Location::getDisplayName() const {
  if (m_generatedData) return getLocalizedText(m_generatedData->getNameKey().c_str());
  // An id of "X" gives the key "T_GAME_WORLDMAP_LOCATION_NAME_X".
  const std::string key = std::string("T_GAME_WORLDMAP_LOCATION_") + "NAME_" + getId();
  return getLocalizedText(key.c_str());
}

DifficultyData Location::getDifficulty() const {
  return DifficultyData(m_overrides.empty() ? 0 : m_overrides.front().getDifficulty(), m_difficultyIndex);
}

void Location::addOverride(const std::string& overrideId, const std::string& map, int mode, int difficulty) {
  m_overrides.emplace_back(overrideId, map, mode, difficulty);
}

void Location::popOverride() {
  // Overrides form a queue whose front is in force. A front that isn't meant for one use stays,
  // and those behind it wait.
  if (!m_overrides.empty() && m_overrides.front().getMode() == LocationOverride::kModeOnce) {
    m_overrides.erase(m_overrides.begin());
  }
}

DifficultyData Location::computeEncounterDifficulty(int offsetIndex) const {
  const auto& entries = m_data.fixedData;
  const int base = entries.empty() || !entries.front() ? 0 : entries.front()->getDifficulty().getFixedLevel();
  const DifficultyData located(base, m_difficultyIndex);
  // The cast cuts off the fraction: a level of 10 gives 7.5 and so 7. With no first entry the base
  // level is 0.
  return DifficultyData(static_cast<int>(located.getLevel() * 0.75), offsetIndex);
}

// The order of the writes is the format, so a change here needs the same change on the reading
// side. Fixed locations write only their id before the visibility.
DataChunk* Location::save() {
  DataChunk* record = DataChunk::create(kLocationChunk, 1);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(getId());
  if (m_kind != kKindFixed) {
    out.writeShort(static_cast<int16_t>(m_kind));
    out.writeShort(static_cast<int16_t>(m_difficultyIndex));
    m_data.save(out);
    out.writeShort(m_questGenerated ? 1 : 0);
    if (m_generatedData) out.writeShort(static_cast<int16_t>(m_generatedData->getId()));
  }
  out.writeShort(static_cast<int16_t>(m_visibility));
  out.writeString(m_questFileName);
  out.writeShort(static_cast<int16_t>(m_questStamp));
  out.writeString(m_lockConversation);
  for (const LocationOverride& locationOverride : m_overrides) record->addChild(locationOverride.toDataChunk());
  if (m_startParameters) {
    if (DataChunk* parameters = BookmarkSavegame(m_startParameters).toDataChunk()) record->addChild(parameters);
  }
  return record;
}

void Location::load(DataChunk* record, DataChunkInputStream& in, WorldMapLayer* layer) {
  if (!record) return;
  // Overrides are appended, so load expects a location that has none yet; their order decides
  // which one is in force.
  for (DataChunk* child : record->getChildren(kLocationOverrideChunk)) m_overrides.emplace_back(child);
  if (m_kind != kKindFixed) {
    // The stream must already stand behind the id, kind, difficulty index, map data and quest
    // flag, since load reads none of these.
    const int generatedId = in.readShort();
    if (m_kind == kKindEvent) {
      // A won event stays on the map with its stamp while its group moves on to its next row:
      // it is still the event of its own row.
      for (const GeneratedMapData::Handle& row : GeneratedMapDataCache::getAll()) {
        if (generatedId != 0 && row->getKind() == GeneratedMapData::kKindEvent && row->getId() == generatedId) {
          m_generatedData = row;
          break;
        }
      }
      // Each further source is asked only when the earlier ones gave nothing; a random event is
      // the last resort.
      if (!m_generatedData) m_generatedData = GeneratedMapDataCache::getEventForID(generatedId);
      // An event made by a quest is in no table: the layer's event handler keeps it.
      if (!m_generatedData && layer && layer->getWorldEventHandler()) {
        m_generatedData = layer->getWorldEventHandler()->getCustomEvent();
      }
      if (!m_generatedData) m_generatedData = GeneratedMapDataCache::getRandomEvent();
    } else if (m_kind == kKindEncounter) {
      // Encounters have no substitute, so the data may stay null here.
      m_generatedData = GeneratedMapDataCache::getEncounterForID(generatedId);
    }
  }
  setVisibility(in.readShort());
  m_questFileName = in.readString();
  m_questStamp = in.readShort();
  m_lockConversation = in.readString();
  if (m_questStamp != 0) setQuestStamp(true);
  if (DataChunk* parameters = record->getChild(kGameStartParametersChunk)) {
    // A record without readable parameters leaves m_startParameters untouched, and startMap then
    // builds fresh ones.
    if (GameStartParameters::Handle read = BookmarkSavegame::fromDataChunk(parameters).getParameters()) {
      m_startParameters = read;
    }
  }
}

// Replaces all three creators together, for every location and for LevelStartPopup.
void Location::setStartCreators(StartCreators creators) { locationStartCreators() = std::move(creators); }

const Location::StartCreators& Location::getStartCreators() { return locationStartCreators(); }

void Location::startMap(const std::shared_ptr<ILocationData>& data, Location* location) {
  if (!data || !location) {
    GXLOG("Location: '%s' has no location data for its map; its battle does not start",
          location ? location->getId().c_str() : "");
    return;
  }
  // Sent before any scene is made, so receivers hear it even if the start fails further down.
  dispatchLocationMessage(CustomValueMessage<Location*>(kMsgLocationStartsLevel, location));
  GameStartParameters::Handle parameters;
  if (const GameStartParameters::Handle& saved = location->getStartParameters()) {
    // Saved values are copied into a new object, so the location's own parameters aren't altered.
    // The rules come from the current data, not from the saved copy.
    parameters = GameStartParameters::create(saved->level);
    parameters->rules = data->getGameRules();
    parameters->difficulty = saved->difficulty;
    parameters->questFile = saved->questFile;
    parameters->characters = saved->characters;
    parameters->versusAi = saved->versusAi;
    parameters->showAi = saved->showAi;
    parameters->startIndex = saved->startIndex;
    parameters->extraValue = saved->extraValue;
    parameters->freeSurrender = saved->freeSurrender;
  } else {
    parameters = GameStartParameters::createFromLocationStart(*data);
    if (!location->getOverrides().empty()) {
      parameters->difficulty =
          DifficultyData(location->getOverrides().front().getDifficulty(), location->getDifficultyIndex());
    }
    // Keeps the fixed level, from the override or the data, and pairs it with the location's
    // difficulty index.
    parameters->difficulty = DifficultyData(parameters->difficulty.getFixedLevel(), location->getDifficultyIndex());
    parameters->freeSurrender = location->getKind() != kKindEncounter;
  }
  const StartCreators& creators = locationStartCreators();
  // Parameters are complete by now; the closure shares them and the data, so both outlive this
  // call until the battle is made.
  const SceneCreator battle = [battleCreator = creators.battle, data, parameters]() -> gx::GxScene* {
    return battleCreator ? battleCreator(data, parameters) : nullptr;
  };
  gx::GxScene* scene = nullptr;
  // With a single unlocked character there is nothing to choose, so the battle scene is made at
  // once and the selection skipped.
  if (Group::getInstance()->countUnlockedCharacters() == 1) {
    scene = battle();
  } else if (creators.groupSelection) {
    scene = creators.groupSelection(creators.worldMap, battle);
  }
  // Covers a missing creator as well as one that returned null. The popup message below is then
  // not sent.
  if (!scene) {
    GXLOG("Location: the scene after '%s' could not be made; the world map stays", location->getId().c_str());
    return;
  }
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kLocationStartFadeSeconds, scene));
  dispatchLocationMessage(CustomValueMessage<bool>(kMsgLocationPopupClosed, true));
}

}  // namespace vorrak
