/*
 * Drives world map locations through the message bus and checks what they send back, how their
 * state changes, what they save and how they start a level. A tap or popup answer is dispatched as
 * a message, the placed locations react to it, and a log records the traffic as text lines that
 * begin with the message number. The save tests write a location to a chunk record and restore it
 * into a separate layer, to tell a location found there from one made anew. The start tests swap
 * the scene creators for recording ones, so the route to a battle can be read without building
 * real scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "LocationTestSupport.h"
#include "battle/BookmarkSavegame.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "party/Group.h"
#include "units/AnimatedSpineNode.h"
#include "ui/MenuButton.h"
#include "worldmap/LocationRestore.h"
#include "worldmap/WorldEventHandler.h"
#include "worldmap/WorldMapLayer.h"

namespace vorrak::test {
namespace location_test {

// Fixture over the authored map. Tests set the party's tile first, because the same tap means
// different things depending on where the party stands, then tap and compare the logged lines with
// the location's state.
class LocationTest : public WorldMapUiTest {
 protected:
  // Sends the press message an icon would send, without going through touch handling. A tap
  // therefore reaches the locations even when their icons are disabled, so icon state has to be
  // checked separately with iconEnabled().
  void tapIcon(Location* location) {
    const CustomValueMessage<Location*> tap(kMsgLocationPressed, location);
    GameEventDispatcher::getInstance()->dispatch(&tap);
  }
  static bool iconEnabled(Location* location) {
    // A location without an icon, or with an icon that is not a MenuButton, yields a null pointer
    // here and counts as not enabled.
    auto* button = dynamic_cast<MenuButton*>(location->getIcon());
    return button && button->isClickable() && button->getButtonState() == MenuButton::Normal;
  }
  // The lines of one type that name the location.
  std::vector<std::string> about(int type, const std::string& name) const {
    std::vector<std::string> found;
    const std::string prefix = std::to_string(type) + " " + name;
    for (const std::string& line : bus.of(type)) {
      // Accepts the bare prefix or the prefix followed by a space, so that asking for "ford" does
      // not also match "162 ford_of_ash 2 0".
      if (line == prefix || line.rfind(prefix + " ", 0) == 0) found.push_back(line);
    }
    return found;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Constructed with the fixture, so it is registered before SetUp() places the locations, and it
  // is destroyed after TearDown() has released them.
  WorldMapBusLog bus;
};

TEST_F(LocationTest, TheAuthoredMapGivesItsLocationsWithTheirStates) {
  // The lookups below dereference find() directly, and find() returns nullptr for a name the map
  // lacks, so the names used in these tests must stay in the authored map.
  ASSERT_EQ(locations.size(), 8u);
  EXPECT_TRUE(find("greywatch")->getData().start);
  EXPECT_EQ(find("ford_of_ash")->getVisibility(), Location::kVisibilityNormal);
  EXPECT_EQ(find("cinder_keep")->getVisibility(), Location::kVisibilityLocked);
  ASSERT_NE(find("cinder_keep")->getLockedOverlay(), nullptr);
  EXPECT_TRUE(find("cinder_keep")->getLockedOverlay()->isVisible());
  EXPECT_FALSE(find("ford_of_ash")->getLockedOverlay()->isVisible());
  // The marker, the ring and the encounter icon are skeletons with an idle animation.
  for (Location* location : locations) {
    SCOPED_TRACE(location->getId());
    ASSERT_NE(location->getPlayerMarker(), nullptr);
    ASSERT_NE(location->getSelectionRing(), nullptr);
    EXPECT_NE(location->getPlayerMarker()->findAnimation("stand_idle"), nullptr);
    EXPECT_NE(location->getSelectionRing()->findAnimation("stand_idle"), nullptr);
  }
  WorldMapLocationData fight;
  fight.name = "RANDOM_ENCOUNTER";
  fight.icon = "worldmap/spine/event_icon_fight/event_icon_fight.json";
  // place() also appends the encounter to locations. The loop above has already run, so it covered
  // just the eight authored locations.
  auto* encounterIcon = dynamic_cast<AnimatedSpineNode*>(place(fight, Location::kKindEncounter)->getIcon());
  ASSERT_NE(encounterIcon, nullptr);
  EXPECT_NE(encounterIcon->findAnimation("stand_idle"), nullptr);
  // Its battle starting at the marker shrinks the encounter's icon.
  const CustomValueMessage<Location*> starts(kMsgStopReached, locations.back());
  // The message carries locations.back(), which is the encounter placed a few lines earlier.
  // Placing another location in between would shrink the wrong icon.
  GameEventDispatcher::getInstance()->dispatch(&starts);
  EXPECT_FLOAT_EQ(encounterIcon->getScale(), 0.18f);
  Location* invisible = find("shrine_of_dawn");
  EXPECT_EQ(invisible->getVisibility(), Location::kVisibilityInvisible);
  EXPECT_FALSE(invisible->isVisible());
  // Masked with the one flag, so other disable reasons may be set without failing the check.
  EXPECT_EQ(invisible->getDisableFlags() & Location::kDisabledInvisible, Location::kDisabledInvisible);
  // An invisible location is more than hidden: its icon is detached. Making it visible must attach
  // the icon again, which the next lines check.
  EXPECT_EQ(invisible->getIcon()->getParent(), nullptr);
  invisible->setVisibility(Location::kVisibilityNormal);
  EXPECT_EQ(invisible->getIcon()->getParent(), invisible);
  EXPECT_TRUE(iconEnabled(invisible));
}

TEST_F(LocationTest, OneTapWhereThePartyStandsSelectsAndArrivesAtOnce) {
  Location* ford = find("ford_of_ash");
  // Puts the party on the ford's own tile, which is what turns a single tap into selection plus
  // arrival.
  partyAt(ford->getTile());
  tapIcon(ford);
  // The log listens at priority -1000, ahead of the locations, so the tap's line comes before the
  // lines of messages sent while the tap is being handled.
  EXPECT_EQ(bus.lines.front(), "153 ford_of_ash");
  const std::vector<std::string> selection = about(kMsgLocationSelectionChanged, "ford_of_ash");
  ASSERT_FALSE(selection.empty());
  // The numbers after the name are the state and the fast flag: the first change goes to state 2,
  // not fast. Further down, the absence of "3 0" shows that no change to state 3 is sent on the
  // way to the arrival.
  EXPECT_EQ(selection.front(), "162 ford_of_ash 2 0");
  EXPECT_TRUE(has(bus.lines, "154 ford_of_ash 0"));
  EXPECT_FALSE(has(selection, "162 ford_of_ash 3 0"));
  EXPECT_EQ(ford->getSelectionState(), kLocationSelected);
}

TEST_F(LocationTest, ALockedLocationAnswersTheSecondTapWith163AndOffersNoTravel) {
  Location* keep = find("cinder_keep");
  partyAt({0, 0});
  tapIcon(keep);
  tapIcon(keep);
  // Both taps send the same selection line. The second tap is told apart by the additional 163
  // message, not by a new state.
  EXPECT_EQ(about(kMsgLocationSelectionChanged, "cinder_keep"),
            (std::vector<std::string>{"162 cinder_keep 2 0", "162 cinder_keep 2 0"}));
  EXPECT_EQ(bus.of(kMsgLockedLocationTouched), (std::vector<std::string>{"163 cinder_keep 2 0"}));
  EXPECT_TRUE(bus.of(kMsgLocationReached).empty());
  EXPECT_EQ(keep->getSelectionState(), kLocationSelected);
  // Even where the party stands, a locked location does not open its start popup.
  partyAt(keep->getTile());
  // The state is reset before the log is emptied, so a line caused by the reset cannot be mistaken
  // for an answer to the next tap.
  keep->setSelectionState(kLocationNotSelected);
  bus.take();
  tapIcon(keep);
  EXPECT_TRUE(bus.of(kMsgLocationReached).empty());
}

TEST_F(LocationTest, TheStartLocationSelectsFirstAndStartsOnTheSecondTap) {
  Location* start = find("greywatch");
  partyAt({0, 0});
  tapIcon(start);
  // Away from the party the start location needs two taps: the first gives state 2 and no arrival,
  // the second gives 154 directly, without passing through state 3.
  EXPECT_EQ(about(kMsgLocationSelectionChanged, "greywatch"), (std::vector<std::string>{"162 greywatch 2 0"}));
  EXPECT_TRUE(bus.of(kMsgLocationReached).empty());
  bus.take();
  tapIcon(start);
  EXPECT_EQ(bus.of(kMsgLocationReached), (std::vector<std::string>{"154 greywatch 0"}));
  EXPECT_FALSE(has(bus.lines, "162 greywatch 3 0"));
  EXPECT_EQ(start->getSelectionState(), kLocationSelected);
}

TEST_F(LocationTest, AJourneyDisablesEveryIconUntilALocationReportsOneTwoOrThree) {
  Location* ford = find("ford_of_ash");
  Location* start = find("greywatch");
  partyAt({0, 0});
  // The start location is selected first so that the tap on the ford has a selection to take away.
  tapIcon(start);
  tapIcon(ford);
  EXPECT_EQ(start->getSelectionState(), kLocationNotSelected) << "only one location is selected";
  tapIcon(ford);
  EXPECT_EQ(ford->getSelectionState(), kLocationTravelOffered);
  // The travel popup is cancelled, then opened again and confirmed.
  const CustomValuesMessage<Location*, bool> cancelled(kMsgTravelToLocation, ford, false);
  // The false in the message is the cancel. It drops the ford back to selected rather than to
  // unselected, which is why a single further tap is enough to open the offer again.
  GameEventDispatcher::getInstance()->dispatch(&cancelled);
  EXPECT_EQ(ford->getSelectionState(), kLocationSelected);
  tapIcon(ford);
  const CustomValuesMessage<Location*, bool> confirmed(kMsgTravelConfirmed, ford, false);
  GameEventDispatcher::getInstance()->dispatch(&confirmed);
  EXPECT_EQ(ford->getSelectionState(), kLocationTravelTarget);
  for (Location* location : locations) {
    SCOPED_TRACE(location->getId());
    // Tests the journey flag as well as the button, since an icon could also be disabled for
    // another reason. It covers the target and the locations not involved in the journey.
    EXPECT_NE(location->getDisableFlags() & Location::kDisabledJourney, 0);
    EXPECT_FALSE(iconEnabled(location));
  }
  // A resumed journey disables them as well.
  const CustomValueMessage<Location*> resumed(kMsgJourneyContinues, nullptr);
  GameEventDispatcher::getInstance()->dispatch(&resumed);
  EXPECT_NE(start->getDisableFlags() & Location::kDisabledJourney, 0);
  // Arrival makes the target selected, which frees every icon.
  const CustomValuesMessage<Location*, bool> arrived(kMsgLocationReached, ford, false);
  // The last value, false, marks a normal arrival. With true the ford's state would stay as it
  // was, as the test for arrival elsewhere shows.
  GameEventDispatcher::getInstance()->dispatch(&arrived);
  EXPECT_EQ(ford->getSelectionState(), kLocationSelected);
  EXPECT_TRUE(ford->getPlayerMarker()->isVisible());
  EXPECT_FALSE(ford->getSelectionRing()->isVisible()) << "the marker stands where the ring was";
  EXPECT_TRUE(iconEnabled(start));
  EXPECT_TRUE(iconEnabled(ford));
}

TEST_F(LocationTest, InputSwitchedOffDisablesTheIconsUntilItIsOnAgain) {
  Location* ford = find("ford_of_ash");
  const CustomValueMessage<bool> off(kMsgWorldMapInputFree, false);
  // The same message type switches input both ways; its bool says whether input is free.
  GameEventDispatcher::getInstance()->dispatch(&off);
  EXPECT_FALSE(iconEnabled(ford));
  const CustomValueMessage<bool> on(kMsgWorldMapInputFree, true);
  GameEventDispatcher::getInstance()->dispatch(&on);
  EXPECT_TRUE(iconEnabled(ford));
}

TEST_F(LocationTest, AnEncounterNeverSendsSelectionChangesAndItsTapChangesNothing) {
  Location* ford = find("ford_of_ash");
  partyAt({0, 0});
  tapIcon(ford);
  Location* encounter = encounterAt({3, 3}, std::make_shared<GeneratedMapData>());
  // Drops the lines of the ford's selection and of the encounter's setup, so the comparison below
  // sees just what follows.
  bus.take();
  encounter->setSelectionState(kLocationSelected);
  tapIcon(encounter);
  // Compares the whole log. The single 153 line proves that neither setSelectionState() nor the
  // tap made the encounter send a 162, and the ford keeps its selection.
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"153 RANDOM_ENCOUNTER"}));
  EXPECT_EQ(ford->getSelectionState(), kLocationSelected);
}

TEST_F(LocationTest, ArrivalElsewhereHidesTheMarkerAndLetsResolvedEventsAndWaypointsGo) {
  Location* ford = find("ford_of_ash");
  Location* start = find("greywatch");
  WorldMapLocationData point;
  point.name = "waypoint";
  Location* waypoint = place(point, Location::kKindWaypoint);
  // The marker is switched on by hand so that the arrival at the ford has something to hide.
  start->showPlayerMarker();
  const CustomValuesMessage<Location*, bool> arrived(kMsgLocationReached, ford, true);
  GameEventDispatcher::getInstance()->dispatch(&arrived);
  EXPECT_FALSE(start->getPlayerMarker()->isVisible());
  // The waypoint is not removed directly. It asks for its removal with message 179, and no other
  // location does so here.
  EXPECT_EQ(bus.of(kMsgRemoveEventLocation), (std::vector<std::string>{"179 waypoint"}));
  EXPECT_EQ(ford->getSelectionState(), kLocationNotSelected) << "a fast arrival leaves the state";
  EXPECT_EQ(waypoint->getIcon()->getScale(), 2.0f);
}

TEST_F(LocationTest, ALocationFadesOutAfterItsDelayAndLeavesItsParent) {
  Location* ford = find("ford_of_ash");
  scene->addChild(ford);
  ford->fadeOutAndDestroy(0.5f, 0.5f);
  // The fade has a delay of 0.5 s and a duration of 0.5 s. The steps add up to 0.4 s (still
  // waiting), 0.7 s (partly faded, still in the scene) and 1.1 s (finished and detached).
  stepFor(0.4);
  EXPECT_EQ(ford->getOpacity(), 255);
  stepFor(0.3);
  EXPECT_LT(ford->getOpacity(), 255);
  EXPECT_EQ(ford->getParent(), scene);
  stepFor(0.4);
  // The fixture still holds its own reference from place(), so the location can be read after its
  // parent has let it go.
  EXPECT_EQ(ford->getParent(), nullptr);
}

TEST_F(LocationTest, ItListensInItsOwnOrder) {
  // Vector equality checks order and count, so adding, dropping or moving a message type fails
  // here.
  EXPECT_EQ(Location::getMessageTypes(), (std::vector<int>{157, 153, 165, 162, 168, 154, 166, 155}));
}

// Items of the payload after the name.
struct SavedFixedItems {
  int visibility;
  std::string questFile;
  int stamp;
  std::string conversation;
};

TEST_F(LocationTest, AFixedLocationSavesOnlyItsNameAndItsQuestItems) {
  Location* keep = find("cinder_keep");
  keep->setQuestFileName("keep.xml");
  keep->setLockConversation("keep_locked");
  // Two overrides of different modes: the first can be popped, the second cannot. Their order has
  // to survive the save, because the front one decides the difficulty checked further down.
  keep->addOverride("first", "MAP_NIGHT", LocationOverride::kModeOnce, 12);
  keep->addOverride("second", "", LocationOverride::kModeCustom, 3);
  GameStartParameters::Handle parameters = GameStartParameters::create();
  parameters->questFile = "data/quests/ingame/x.xml";
  keep->setStartParameters(parameters);
  DataChunk* record = keep->save();
  EXPECT_EQ(record->getType(), kLocationChunk);
  EXPECT_EQ(record->getVersion(), 1);
  ChunkPayloadReader reader(record->getPayload());
  // The reader is sequential, so these reads must follow the order of writing: name, visibility,
  // quest file, stamp, conversation.
  EXPECT_EQ(reader.readString(), "cinder_keep");
  EXPECT_EQ(reader.readShort(), Location::kVisibilityLocked);
  EXPECT_EQ(reader.readString(), "keep.xml");
  EXPECT_EQ(reader.readShort(), 0);
  EXPECT_EQ(reader.readString(), "keep_locked");
  EXPECT_FALSE(reader.failed());
  // Nothing may be left over, which shows that a fixed location adds no further items to its
  // payload.
  EXPECT_EQ(reader.remaining(), 0u);
  // Two override chunks plus one chunk of start parameters make three children.
  ASSERT_EQ(record->getChildCount(), 3u);
  EXPECT_EQ(record->getChildren(kLocationOverrideChunk).size(), 2u);
  ASSERT_NE(record->getChild(kGameStartParametersChunk), nullptr);

  // Read back into a fresh location of the same name: overrides in order, the rest as saved.
  WorldMapLayer* layer = new WorldMapLayer();
  Location* fresh = Location::create(layer, keep->getData(), Location::kKindFixed);
  // The location must be on the layer before the restore. It is then found by name and filled in,
  // and created stays false.
  layer->addLocation(fresh);
  const RestoredLocation restored = restoreLocation(layer, record);
  ASSERT_EQ(restored.location, fresh);
  EXPECT_FALSE(restored.created);
  ASSERT_EQ(fresh->getOverrides().size(), 2u);
  EXPECT_EQ(fresh->getOverrides()[0].getOverrideId(), "first");
  EXPECT_EQ(fresh->getVisibility(), Location::kVisibilityLocked);
  EXPECT_EQ(fresh->getQuestFileName(), "keep.xml");
  EXPECT_EQ(fresh->getLockConversation(), "keep_locked");
  ASSERT_NE(fresh->getStartParameters(), nullptr);
  EXPECT_EQ(fresh->getStartParameters()->questFile, "data/quests/ingame/x.xml");
  // The 12 comes from the front override, "first". The 1 is the difficulty index, which this test
  // does not set.
  EXPECT_EQ(fresh->getDifficulty(), DifficultyData(12, 1));
  // Removes "first", a once-only override, and leaves "second" at the front. The next pop has no
  // effect because "second" has the custom mode.
  fresh->popOverride();
  ASSERT_EQ(fresh->getOverrides().size(), 1u);
  EXPECT_EQ(fresh->getOverrides()[0].getOverrideId(), "second");
  fresh->popOverride();
  EXPECT_EQ(fresh->getOverrides().size(), 1u) << "a custom override stays";
  layer->release();
}

TEST_F(LocationTest, AWorldEventRecordMakesItsLocationAgainAndAnUnknownFixedOneIsSkipped) {
  // Gives the cache a single event row, so that the saved event has table data to be matched with
  // when it is read back.
  GeneratedMapDataCache::readTable("Normal; ford_of_ash; 0; ; ; ; ; ; T_E; T_E_DESC; 0; 0; -\n",
                                   GeneratedMapData::kKindEvent, "event_table.csv");
  ASSERT_FALSE(GeneratedMapDataCache::getAll().empty());
  WorldMapLocationData eventData;
  eventData.name = "event_7";
  eventData.icon = "event_icon";
  eventData.x = 40;
  eventData.y = 500;
  Location* event = place(eventData, Location::kKindEvent);
  event->setGeneratedData(GeneratedMapDataCache::getAll().front());
  event->setDifficultyIndex(3);
  event->setQuestGenerated(true);
  // The stamp is set to false, yet the restored location is expected to report 1: the record keeps
  // that there was a stamp, not which one.
  event->setQuestStamp(false);
  WorldMapLayer* layer = new WorldMapLayer();
  // This layer has no "event_7", so the restore has to make the location, and created must be
  // true.
  const RestoredLocation restored = restoreLocation(layer, event->save());
  ASSERT_NE(restored.location, nullptr);
  EXPECT_TRUE(restored.created);
  EXPECT_EQ(restored.location->getKind(), Location::kKindEvent);
  EXPECT_EQ(restored.location->getId(), "event_7");
  EXPECT_EQ(restored.location->getDifficultyIndex(), 3);
  EXPECT_TRUE(restored.location->isQuestGenerated());
  // Handles compare by identity. The restored event must share the cache's own object; an equal
  // copy would fail.
  EXPECT_EQ(restored.location->getGeneratedData(), GeneratedMapDataCache::getAll().front());
  EXPECT_EQ(restored.location->getQuestStamp(), 1) << "a stamp reads back as done";

  // A fixed location the map no longer has: its visibility must not be read as a kind, even
  // when it is 3 and its strings happen to be empty.
  for (int visibility : {1, 2, 3}) {
    SCOPED_TRACE(visibility);
    Location* gone = find("ford_of_ash");
    gone->setVisibility(visibility);
    DataChunk* record = gone->save();
    WorldMapLayer* empty = new WorldMapLayer();
    const RestoredLocation skipped = restoreLocation(empty, record);
    // A null location together with created == false is the answer for a skipped record, and it
    // must be the same for each visibility.
    EXPECT_EQ(skipped.location, nullptr);
    EXPECT_FALSE(skipped.created);
    empty->release();
  }
  layer->release();
}

// A won event of a group keeps its stamp on the map while the group offers its next row: read
// back, it is still its own row's event, with nothing missing in the log.
TEST_F(LocationTest, AWonEventWhoseGroupMovedOnIsReadBackAsItself) {
  GeneratedMapDataCache::readTable(
      "Normal; ford_of_ash; 0; ; ; ; ; ; T_RAID; T_E_DESC; 0; 0; raid\n"
      "Normal; ford_of_ash; 0; ; ; ; ; ; T_COUNTER; T_E_DESC; 0; 0; raid\n",
      GeneratedMapData::kKindEvent, "event_table.csv");
  ASSERT_EQ(GeneratedMapDataCache::getAll().size(), 2u);
  // The handle is taken before the group advances, so it keeps pointing at the first row whatever
  // the group offers afterwards.
  const GeneratedMapData::Handle raid = GeneratedMapDataCache::getAll().front();
  WorldMapLocationData eventData;
  eventData.name = "event_3";
  Location* event = place(eventData, Location::kKindEvent);
  event->setGeneratedData(raid);
  event->setQuestStamp(true);
  // Done before save(), so both writing and reading take place while the group stands at its
  // second row, T_COUNTER.
  GeneratedMapDataCache::advanceGroup("raid", GeneratedMapData::kKindEvent);
  DataChunk* record = event->save();
  WorldMapLayer* layer = new WorldMapLayer();
  RestoredLocation restored;
  // captureStdout() returns the printed text, so the restore result is carried out of the lambda
  // through the captured variable.
  const std::string log = gxtest::captureStdout([&] { restored = restoreLocation(layer, record); });
  ASSERT_NE(restored.location, nullptr);
  // Both rows belong to "raid", so matching by group alone could give T_COUNTER. The check demands
  // the very row that was saved.
  EXPECT_EQ(restored.location->getGeneratedData(), raid);
  EXPECT_EQ(log.find("missing worldevent"), std::string::npos) << log;
  layer->release();
}

// A layer whose event handler holds a quest's hand-made event.
class QuestEventLayer : public WorldMapLayer {
 public:
  // The handler gets no layer. getCustomEvent() returns a reference, so the event can be assigned
  // through it.
  QuestEventLayer() : m_handler(nullptr) { m_handler.getCustomEvent() = std::make_shared<GeneratedMapData>(); }
  WorldEventHandler* getWorldEventHandler() const override { return &m_handler; }

 private:
  // Mutable because getWorldEventHandler() is const but hands out a non-const pointer to this
  // member.
  mutable WorldEventHandler m_handler;
};

TEST_F(LocationTest, AnEventNoTableHasIsTheQuestsOwnEvent) {
  WorldMapLocationData eventData;
  eventData.name = "event_9";
  Location* event = place(eventData, Location::kKindEvent);
  // This event is made on the spot and is in no table; SetUp() has also emptied the cache.
  event->setGeneratedData(std::make_shared<GeneratedMapData>());
  DataChunk* record = event->save();
  auto* layer = new QuestEventLayer();
  const RestoredLocation restored = restoreLocation(layer, record);
  ASSERT_NE(restored.location, nullptr);
  // The restored location must hold the handler's event, a different object from the one set
  // before saving. The handler is therefore the source, not the record.
  EXPECT_EQ(restored.location->getGeneratedData(), layer->getWorldEventHandler()->getCustomEvent());
  layer->release();
}

TEST_F(LocationTest, ALocationWithoutARowForItsMapHasNoLocationDataAndStartsNothing) {
  Location* ford = find("ford_of_ash");
  ASSERT_NE(ford->getLocationData(), nullptr);
  ford->addOverride("", "MAP_NIGHT", LocationOverride::kModeOnce, 0);
  // An override naming a variant that has a row still leads to location data. The contrast is the
  // keep below, whose variant has no row and which gets null.
  ASSERT_NE(ford->getLocationData(), nullptr);
  Location* keep = find("cinder_keep");
  keep->addOverride("", "MAP_NO_SUCH_VARIANT", LocationOverride::kModeOnce, 0);
  EXPECT_EQ(keep->getLocationData(), nullptr);
  // startMap() must cope with null data: it prints a line naming the location and sends no level
  // start.
  const std::string out = gxtest::captureStdout([&] { Location::startMap(keep->getLocationData(), keep); });
  EXPECT_NE(out.find("cinder_keep"), std::string::npos) << out;
  EXPECT_TRUE(bus.of(kMsgLocationStartsLevel).empty());
}

// Adds a roster of chosen size and recording scene creators, since the number of unlocked
// characters decides whether party selection comes before the battle.
class LocationStartTest : public LocationTest {
 protected:
  void SetUp() override {
    LocationTest::SetUp();
    Group::purgeInstance();
  }
  void TearDown() override {
    // The roster goes before the unit definitions it was built from are cleared.
    Group::purgeInstance();
    levelStores().units.clear();
    LocationTest::TearDown();
  }
  void roster(int unlocked) {
    levelStores().units = std::vector<UnitData>(static_cast<size_t>(unlocked));
    for (int i = 0; i < unlocked; ++i) {
      levelStores().units[static_cast<size_t>(i)].id = "hero" + std::to_string(i);
      // Role 1 marks a starting character, so each unit made here counts as unlocked without
      // further steps.
      levelStores().units[static_cast<size_t>(i)].role = 1;
    }
    // The roster is a singleton built from the unit definitions. Without the purge, an instance
    // made earlier would keep its old characters.
    Group::purgeInstance();
    ASSERT_EQ(Group::getInstance()->countUnlockedCharacters(), unlocked);
  }
  // Creators that record what they were asked for and answer with scenes of their own.
  void recordCreators() {
    Location::StartCreators creators;
    creators.battle = [this](std::shared_ptr<ILocationData> data, GameStartParameters::Handle parameters) {
      // Written into the message log itself, so that a single list shows where the creator call
      // falls among the messages.
      bus.lines.push_back("battle");
      started = parameters;
      startedData = data;
      return gx::GxScene::create();
    };
    creators.groupSelection = [this](SceneCreator back, SceneCreator next) -> gx::GxScene* {
      bus.lines.push_back(std::string("group selection") + (back ? " with back" : ""));
      // The follow-up creator is kept but not run, which leaves the test to decide when the party
      // selection is over.
      afterSelection = next;
      return gx::GxScene::create();
    };
    creators.worldMap = [] { return gx::GxScene::create(); };
    // The lambdas capture this fixture. The base TearDown() puts the saved creators back, so they
    // do not outlive it.
    Location::setStartCreators(creators);
  }

  GameStartParameters::Handle started;
  std::shared_ptr<ILocationData> startedData;
  SceneCreator afterSelection;
};

TEST_F(LocationStartTest, OneUnlockedCharacterGoesStraightToTheBattle) {
  roster(1);
  recordCreators();
  Location* ford = find("ford_of_ash");
  ford->setDifficultyIndex(2);
  ford->addOverride("q", "", LocationOverride::kModeOnce, 9);
  Location::startMap(ford->getLocationData(), ford);
  // Shows the order: the location announces the start, the battle scene is created, and then 158
  // is sent with true.
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"171 ford_of_ash", "battle", "158 1"}));
  ASSERT_NE(started, nullptr);
  // The 9 comes from the override and the 2 from the difficulty index.
  EXPECT_EQ(started->difficulty, DifficultyData(9, 2));
  EXPECT_TRUE(started->freeSurrender);
  EXPECT_EQ(startedData, ford->getLocationData());
}

TEST_F(LocationStartTest, TwoLeadThroughThePartySelectionAndAnEncounterCostsItsSurrender) {
  roster(2);
  recordCreators();
  auto encounterData = std::make_shared<GeneratedMapData>();
  // The encounter has no authored map entry, so its generated data names the level whose location
  // data is to be used.
  encounterData->setLevelId("ford_of_ash");
  Location* encounter = encounterAt({4, 4}, encounterData);
  encounter->setDifficultyIndex(0);
  Location::startMap(encounter->getLocationData(), encounter);
  EXPECT_EQ(bus.take(), (std::vector<std::string>{"171 RANDOM_ENCOUNTER", "group selection with back", "158 1"}));
  ASSERT_TRUE(afterSelection);
  // Running the stored creator stands for confirming the party. Until then no battle has been
  // created and started is still null.
  afterSelection();
  ASSERT_NE(started, nullptr);
  EXPECT_FALSE(started->freeSurrender);
  // The 7 is the default difficulty that encounterAt() puts in its override, and the 0 is the
  // index set above.
  EXPECT_EQ(started->difficulty, DifficultyData(7, 0));
}

TEST_F(LocationStartTest, SavedStartParametersAreTakenOverWithTheRulesOfTheLocation) {
  roster(1);
  recordCreators();
  Location* ford = find("ford_of_ash");
  GameStartParameters::Handle saved = GameStartParameters::create();
  saved->difficulty = DifficultyData(21, 3);
  saved->questFile = "data/quests/ingame/saved.xml";
  saved->characters = {"hero0"};
  saved->freeSurrender = false;
  ford->setStartParameters(saved);
  Location::startMap(ford->getLocationData(), ford);
  ASSERT_NE(started, nullptr);
  // The battle must get a new object that carries the saved values, not the saved handle itself,
  // so changes to it leave the location's parameters alone.
  EXPECT_NE(started, saved);
  EXPECT_EQ(started->difficulty, DifficultyData(21, 3));
  EXPECT_EQ(started->questFile, "data/quests/ingame/saved.xml");
  EXPECT_EQ(started->characters, saved->characters);
  // The saved false wins here; the fixed location without saved parameters in the first start test
  // gave true.
  EXPECT_FALSE(started->freeSurrender);
}

}  // namespace location_test
}  // namespace vorrak::test
