/*
 * Exercises an interactable object through its public calls: entering states, giving its reward,
 * leaving the map, showing tooltips, dropping gold and being saved. One recording receiver sits on
 * the message bus, so a test acts on an object and then compares the message numbers that
 * takeHeard() returns. The log is shared by the whole test body, which is why a setup step that
 * sends messages, such as building a map, needs a takeHeard() of its own before a comparison. The
 * record tests write a payload, read it back and compare one-line summaries of the fields.
 */
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "map/ClickActivationComponent.h"
#include "quests/CustomTooltipInfo.h"
#include "units/BaseVisualComponent.h"

namespace vorrak::test {
namespace {

const char* const kCrate = "objects/interactables/crate.json";

/// Objects on their own, without scripts: what they announce, how they change state and how
/// they are saved.
class InteractableObjectTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    for (int type : {int(kMsgInteractableReward), int(kMsgInteractableConditionCheck), int(kMsgInteractableRemoved),
                     int(kMsgTileBlockChanged), int(kMsgTileUnblocked), int(kMsgShowTooltip)}) {
      bus->addReceiver(&heard, type, 0);
    }
  }
  void TearDown() override {
    // Taken off before the base fixture is torn down: the receiver is a fixture member, and its
    // onEvent hook may refer to locals of a test body that has already ended.
    bus->removeReceiver(&heard);
    ScriptingTest::TearDown();
  }
  /// A crate of the activation kind, state and reward mode.
  InteractableObject* crate(int activation, int state, int rewardMode) {
    InteractableObjectData data = record("", "crate", activation, state, rewardMode, 1);
    data.name = kCrate;
    return makeObject(data);
  }
  /// What was heard since the last call, posted messages delivered first.
  Log takeHeard() {
    // A posted message still waiting here would otherwise turn up in the next call and be blamed
    // on the wrong step.
    deliverPosted();
    Log taken;
    taken.swap(log);
    return taken;
  }

  Log log;
  RecordingReceiver heard{&log, "heard"};
};

TEST_F(InteractableObjectTest, TheInitialStateIsTakenSilently) {
  struct Case {
    int initial;
    int state;
    const char* visualState;  ///< the state showing; the target follows after "/"
  };
  const Case cases[] = {
      {0, 0, "/stand_idle"},  // the crate has no "stand_idle": nothing shows
      {1, 2, "animation/normal_idle"}, {2, 2, "normal_idle/normal_idle"}, {3, 3, "triggered_idle/triggered_idle"},
      {9, 9, "/stand_idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    InteractableObject* object = crate(3, c.initial, 0);
    BaseVisualComponent* visual = object->getVisualComponent();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(object->getState(), c.state);
    EXPECT_EQ(visual->getCurrentState() + "/" + visual->getTargetState(), c.visualState);
    EXPECT_FALSE(object->isRewarded());
    EXPECT_FALSE(object->isInitialising());
    EXPECT_EQ(takeHeard(), Log{});
  }
}

// A random start draws one 16-bit number of the global generator: its lowest bit triggers.
TEST_F(InteractableObjectTest, ARandomStartIsNormalOrTriggeredByOneDrawOfTheGlobalGenerator) {
  // Seeds are tried until both outcomes have been seen, 63 at most, so that the test cannot pass
  // on one branch alone.
  std::set<int> seen;
  for (uint64_t seed = 1; seen.size() < 2 && seed < 64; ++seed) {
    // A second generator with the same seed predicts the result: an odd draw gives state 3, an
    // even one state 2. Comparing both generators' states afterwards shows that the object drew
    // exactly once, which keeps later draws of the global generator predictable.
    RandomGenerator expected(seed);
    const int state = (expected.nextUInt16() & 1) ? 3 : 2;
    RandomGenerator::getGlobal() = RandomGenerator(seed);
    InteractableObject* object = crate(3, 4, 1);
    EXPECT_EQ(object->getState(), state) << seed;
    EXPECT_EQ(RandomGenerator::getGlobal().getState(), expected.getState());
    EXPECT_FALSE(object->isRewarded());
    seen.insert(state);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
  EXPECT_EQ(takeHeard(), Log{});
}

TEST_F(InteractableObjectTest, TheRewardComesOnceAndUsesUpTheTapAndWalkActivationOfRewardModeOne) {
  InteractableObject* walkOnto = crate(1, 2, 1);
  // The first trigger moves the state from 2 to 3 and sends two messages. Later ones find state 3
  // already there, so 219 is not repeated while 220 comes once for each call.
  walkOnto->trigger();
  EXPECT_EQ(walkOnto->getState(), 3);
  EXPECT_EQ(takeHeard(), (Log{"heard:219", "heard:220"}));
  EXPECT_EQ(walkOnto->getComponent("move_activation_component"), nullptr);
  walkOnto->trigger();
  walkOnto->trigger();
  EXPECT_EQ(walkOnto->getState(), 3);
  EXPECT_EQ(takeHeard(), (Log{"heard:220", "heard:220"}));

  struct Case {
    int activation;
    int rewardMode;
    const char* component;
    bool kept;
  };
  // Under reward mode 1 a tap object loses its component, but a trap keeps its own; under mode 0
  // the walk component stays. All three count as rewarded once state 3 is entered, whatever the
  // mode.
  const Case cases[] = {
      {3, 1, "click_activation_component", false},
      {4, 1, "trap_activation_component", true},
      {1, 0, "move_activation_component", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    InteractableObject* object = crate(c.activation, 2, c.rewardMode);
    ASSERT_NE(object->getComponent(c.component), nullptr);
    object->setState(3);
    EXPECT_EQ(object->getComponent(c.component) != nullptr, c.kept);
    EXPECT_TRUE(object->isRewarded());
  }
}

TEST_F(InteractableObjectTest, DisappearingWaitsForTheLongerOfItsOwnAnimationAndARunningLootAnimation) {
  runningMap = true;
  makeMap(6, 6);
  takeHeard();  // the built map's condition check
  struct Case {
    double lootStartedAgo;  ///< seconds; negative: no loot animation
    double leavesAfter;     ///< the crate's "disappear" lasts 0.5 s, the loot's 0.6 s
  };
  // Without loot the crate's own 0.5 s decide. Loot started just now lasts 0.6 s, so the object
  // must still be there at 0.60 s and be gone at 0.70 s. Loot started 0.5 s ago has only 0.1 s
  // left, so the crate's 0.5 s decide again: present at 0.45 s, gone at 0.55 s.
  for (const Case& c : {Case{-1, 0.5}, Case{0, 0.65}, Case{0.5, 0.5}}) {
    SCOPED_TRACE(c.lootStartedAgo);
    InteractableObject* object = crate(3, 2, 1);
    map->addMapObjectAt(2, 2, object);
    if (c.lootStartedAgo >= 0) {
      object->showAnimation(1);
      advanceUiClock(c.lootStartedAgo);
    }
    object->disappear();
    EXPECT_EQ(takeHeard(), Log{"heard:214"});
    EXPECT_EQ(object->getComponent("click_activation_component"), nullptr) << "a going object answers no tap";
    EXPECT_EQ(object->getVisualComponent()->getCurrentState(), "disappear");
    frame(0);
    frame(c.leavesAfter - 0.05);
    EXPECT_EQ(object->getParent(), map);
    frame(0.1);
    EXPECT_EQ(object->getParent(), nullptr);
  }
}

// A sprung trap plays its last animation on its tile; a unit stepping in meanwhile must not
// spring it again, since its cast would lose its caster before ending.
TEST_F(InteractableObjectTest, AGoingTrapAnswersNoUnit) {
  runningMap = true;
  makeMap(6, 6);
  for (bool removedAtOnce : {false, true}) {
    SCOPED_TRACE(removedAtOnce);
    InteractableObject* trap = crate(4, 2, 1);
    map->addMapObjectAt(2, 2, trap);
    ASSERT_NE(trap->getComponent("trap_activation_component"), nullptr);
    // Leaving the map may end the last hold on the trap. The extra retain keeps it alive for the
    // component check, and the release below pairs with it.
    trap->retain();
    if (removedAtOnce) {
      trap->remove();
    } else {
      trap->disappear();
    }
    EXPECT_EQ(trap->getComponent("trap_activation_component"), nullptr);
    trap->release();
  }
}

TEST_F(InteractableObjectTest, RemovingTakesTheObjectOffAtOnceAndFreesItsActorId) {
  makeMap(4, 4);
  takeHeard();  // the built map's condition check
  InteractableObject* object = crate(3, 2, 0);
  ActorObject::registerActor(object);
  const int id = object->getActorId();
  map->addMapObjectAt(1, 1, object);
  object->remove();
  // No frame runs between the call and this check, unlike with disappear(), so the parent must be
  // gone by the time remove() returns.
  EXPECT_EQ(object->getParent(), nullptr);
  EXPECT_EQ(ActorObject::findActor(id), nullptr);
  EXPECT_EQ(takeHeard(), Log{"heard:214"});
}

TEST_F(InteractableObjectTest, TileBlockingAsksTheMapForTheObjectsTile) {
  InteractableObject* object = crate(0, 2, 0);
  object->setTilePosition(3, 1);
  Log detail;
  heard.onEvent = [&detail](const Message& message) {
    if (const auto* blocked = messageAs(message, kMsgTileBlockChanged)) {
      detail.push_back(std::to_string(blocked->getValue1().x) + "," + std::to_string(blocked->getValue1().y) +
                       (blocked->getValue2() ? " all" : " movement"));
    } else if (const auto* unblocked = messageAs(message, kMsgTileUnblocked)) {
      detail.push_back(std::to_string(unblocked->getCoordinate().x) + "," +
                       std::to_string(unblocked->getCoordinate().y) + " free");
    }
  };
  object->setTileBlocked(true);
  object->setTileBlocked(false);
  object->unblockTile();
  // No posted messages are delivered before this check, so all three must arrive during the calls
  // themselves. Passing false does not free the tile but narrows the block to movement; freeing it
  // takes unblockTile().
  EXPECT_EQ(detail, (Log{"3,1 all", "3,1 movement", "3,1 free"}));
}

TEST_F(InteractableObjectTest, ATooltipIsShownAttachedAndForgottenWhenItCloses) {
  InteractableObject* object = crate(0, 2, 0);
  CustomTooltipInfo info;
  info.text = "T_LOOT";
  object->showTooltip(info);
  PointingTooltip* first = object->getTooltip();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTarget(), object);
  object->showTooltip(info);
  PointingTooltip* second = object->getTooltip();
  EXPECT_NE(second, first);
  EXPECT_EQ(takeHeard(), (Log{"heard:205", "heard:205"}));
  const CustomValueMessage<PointingTooltip*> closedOther(kMsgTooltipClosed, first);
  // A close message for the replaced tooltip must be ignored. An object that cleared its pointer
  // on any close would lose track of the tooltip still showing.
  bus->dispatch(&closedOther);
  EXPECT_EQ(object->getTooltip(), second);
  const CustomValueMessage<PointingTooltip*> closed(kMsgTooltipClosed, second);
  bus->dispatch(&closed);
  EXPECT_EQ(object->getTooltip(), nullptr);
}

TEST_F(InteractableObjectTest, AGoldDropTakesItsSkinByAmountAndKeepsTheAmountForItsScript) {
  struct Case {
    float amount;
    const char* skin;
    const char* value;
  };
  // Each limit belongs to the larger skin: 249 is small, 250 medium, 499.5 still medium and 500
  // big. The amount is kept as text with six significant digits, so 1234567 becomes 1.23457e+06,
  // which reads back as 1234570.
  for (const Case& c :
       {Case{249, "gold_small", "249"}, Case{250, "gold_medium", "250"}, Case{350, "gold_medium", "350"},
        Case{499.5f, "gold_medium", "499.5"}, Case{500, "gold_big", "500"}, Case{1234567, "gold_big", "1.23457e+06"}}) {
    SCOPED_TRACE(c.amount);
    InteractableObject* gold = createGoldDropData(c.amount);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getSkin(), c.skin);
    EXPECT_EQ(gold->getCustomValue(0), c.value);
    EXPECT_EQ(gold->getName(), "gold");
    EXPECT_EQ(gold->getScriptName(), "GoldDrop.lua");
    EXPECT_EQ(gold->getSpineFile(), "objects/random_objects_animations/loot.json");
    EXPECT_EQ(gold->getActivationKind(), InteractableObject::kClickActivated);
    EXPECT_EQ(gold->getRewardMode(), 1);
    EXPECT_EQ(gold->getLootKind(), InteractableObject::kGoldLoot);
    EXPECT_EQ(gold->getState(), InteractableObject::kNormal);  // entered
    EXPECT_TRUE(gold->isCreatedAtRunTime());
    EXPECT_NE(gold->getVisualComponent(), nullptr);
  }
}

TEST_F(InteractableObjectTest, LootKindsAndTheMapsDropTypesTranslateBothWays) {
  // Only 1, 3 and 4 keep their number both ways. The other drop types here give loot kind -1, and
  // the other loot kinds give drop type 5, which itself leads back to -1.
  const int lootKinds[] = {-1, 1, -1, 3, 4, -1, -1};  // drop types 0 to 6
  const int dropTypes[] = {5, 1, 5, 3, 4, 5, 5};      // loot kinds 0 to 6
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(InteractableObject::lootKindForDropType(i), lootKinds[i]);
    EXPECT_EQ(InteractableObject::dropTypeForLootKind(i), dropTypes[i]);
  }
  EXPECT_EQ(InteractableObject::dropTypeForLootKind(-1), 5);
}

/// A level crate with its id, ready to read a state record back.
InteractableObjectData levelCrate() {
  InteractableObjectData data;
  data.name = kCrate;
  data.uniqueId = "ford:3";
  data.activationKind = 1;
  data.rewardMode = 1;
  data.initialState = 2;
  data.factionId = "blue";
  data.lootKind = 4;
  data.customValues = {"a", "b", "c", "d"};
  return data;
}

/// A state record as an older version wrote it: only the fields that version had.
DataChunk* stateRecord(int version, int state, bool rewarded) {
  DataChunk* chunk = DataChunk::create(kInteractableObjectChunk, static_cast<uint16_t>(version));
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeString("ford:3");
  out.writeShort(static_cast<int16_t>(state));
  out.writeShort(rewarded ? 1 : 0);
  // The fields of later versions sit between the reward flag and the custom values, not at the
  // end. A reader has to go by the version: looking for a faction in a version 0 record would
  // swallow the first custom value, "w".
  if (version >= 1) out.writeString("red");
  if (version >= 2) out.writeShort(1);
  if (version >= 3) out.writeInt(41);
  for (const char* value : {"w", "x", "y", "z"}) out.writeString(value);
  return chunk;
}

/// The fields a state record restores, in one line.
std::string restored(InteractableObject* object) {
  // A version 3 record comes out as "3 rewarded red 1 41 wz": state, reward, faction, loot kind,
  // actor id, then custom values 0 and 3 joined. " walk" follows while the walk component is
  // there.
  return std::to_string(object->getState()) + (object->isRewarded() ? " rewarded " : " ") + object->getFactionId() +
         " " + std::to_string(object->getLootKind()) + " " + std::to_string(object->getActorId()) + " " +
         object->getCustomValue(0) + object->getCustomValue(3) +
         (object->getComponent("move_activation_component") ? " walk" : "");
}

TEST_F(InteractableObjectTest, TheStateRecordRestoresTheFieldsOfItsVersionSilently) {
  struct Case {
    int version;
    const char* fields;
  };
  // Each version overrides one more field of levelCrate(): 1 the faction, 2 the loot kind, 3 the
  // actor id. A field the record lacks keeps the level's value. No row ends in "walk", because
  // restoring a given reward also takes the used-up activation away.
  for (const Case& c : {Case{0, "3 rewarded blue 4 -1 wz"}, Case{1, "3 rewarded red 4 -1 wz"},
                        Case{2, "3 rewarded red 1 -1 wz"}, Case{3, "3 rewarded red 1 41 wz"}}) {
    SCOPED_TRACE(c.version);
    InteractableObject* object = makeObject(levelCrate());
    DataChunk* chunk = stateRecord(c.version, 3, true);
    DataChunkInputStream& in = *chunk->getInputStream();
    // loadState() starts after the id, so the caller has to read that string first.
    EXPECT_EQ(in.readString(), "ford:3");
    EXPECT_TRUE(object->loadState(in, c.version));
    EXPECT_EQ(restored(object), c.fields);
    EXPECT_EQ(takeHeard(), Log{});
  }
  // A restored actor id is registered too: the object of the last row, version 3, is found under
  // 41.
  EXPECT_EQ(ActorObject::findActor(41), objects.back());
}

TEST_F(InteractableObjectTest, AStateRecordRoundTripsAndARunTimeObjectWritesNone) {
  InteractableObject* saved = makeObject(levelCrate());
  saved->setState(3);
  saved->setFactionId("red");
  saved->setCustomValue(2, "opened");
  ActorObject::registerActor(saved);
  DataChunk* chunk = saved->toDataChunk();
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->getType(), kInteractableObjectChunk);
  EXPECT_EQ(chunk->getVersion(), 3);

  InteractableObject* loaded = makeObject(levelCrate());
  DataChunkInputStream& in = *chunk->getInputStream();
  EXPECT_EQ(in.readString(), "ford:3");
  ASSERT_TRUE(loaded->loadState(in, chunk->getVersion()));
  EXPECT_EQ(restored(loaded), restored(saved));
  EXPECT_EQ(loaded->getCustomValue(2), "opened");

  EXPECT_EQ(createGoldDropData(40)->toDataChunk(), nullptr);
}

TEST_F(InteractableObjectTest, ADamagedStateRecordChangesNothing) {
  const std::string whole = stateRecord(3, 3, true)->getPayload();
  InteractableObject* object = makeObject(levelCrate());
  const std::string before = restored(object);
  // A string takes four bytes of length plus its text, so 10 bytes hold just "ford:3" (4 + 6) and
  // the state is missing. The other cut loses only the final "z". Since the summary stays the same
  // even then, nothing may be applied before the whole record has been read.
  for (size_t cut : {size_t(10), whole.size() - 1}) {
    SCOPED_TRACE(cut);
    DataChunk* chunk = DataChunk::create(kInteractableObjectChunk, 3);
    chunk->setPayload(whole.substr(0, cut));
    DataChunkInputStream& in = *chunk->getInputStream();
    in.readString();
    const std::string output = captureStdout([&] { EXPECT_FALSE(object->loadState(in, 3)); });
    EXPECT_NE(output.find("refused a damaged state record (version 3) of 'ford:3'"), std::string::npos) << output;
    EXPECT_EQ(restored(object), before);
  }
}

/// The fields of a saved run-time object, in one line.
std::string fieldsOf(const InteractalbeObjectSerializable& saved) {
  std::string text = std::to_string(saved.tile.x) + "," + std::to_string(saved.tile.y);
  for (const std::string& value : saved.customValues) text += " " + value;
  return text + " " + std::to_string(saved.drawLayer) + " " + std::to_string(static_cast<int>(saved.zOrder)) + " " +
         std::to_string(saved.lootKind) + " " + std::to_string(saved.actorId) + " [" + saved.abilityId + "] " +
         saved.name + " " + saved.spineFile + " " + saved.skin + " " + saved.animation + " " + saved.scriptFile + " [" +
         saved.factionId + "] " + std::to_string(saved.abilityLevel);
}

TEST_F(InteractableObjectTest, ARunTimeObjectRecordRoundTripsInEachVersion) {
  InteractableObject* gold = createGoldDropData(300);
  gold->setTilePosition(4, 2);
  gold->setMapLayer(7);
  gold->setZOrder(12);
  gold->setActorId(23);
  gold->setAbilityId("sting");
  gold->setAbilityLevel(2);
  gold->setFactionId("blue");
  const InteractalbeObjectSerializable saved(*gold);
  EXPECT_EQ(fieldsOf(saved),
            "4,2 300    7 12 1 23 [sting] gold objects/random_objects_animations/loot.json "
            "gold_medium stand_idle GoldDrop.lua [blue] 2");

  DataChunk* chunk = saved.toDataChunk();
  EXPECT_EQ(chunk->getType(), kInteractableStateChunk);
  EXPECT_EQ(chunk->getVersion(), 2);
  InteractalbeObjectSerializable read;
  ASSERT_TRUE(read.read(*chunk));
  EXPECT_EQ(fieldsOf(read), fieldsOf(saved));

  // Version 1 lacks the actor id and the ability id; version 0 has the first six fields only.
  DataChunk* old = DataChunk::create(kInteractableStateChunk, 1);
  const std::string payload = chunk->getPayload();
  // The tile takes 8 bytes, the four strings 16 plus 3 characters, and layer, z order and loot
  // kind 10, which makes 37. The actor id (4) and "sting" (4 + 5) come next; leaving out those 13
  // bytes gives a version 1 payload.
  const size_t firstSix = 4 + 4 + 4 * (4 + 0) + 3 + 4 + 4 + 2;  // custom value 0 is "300"
  old->setPayload(payload.substr(0, firstSix) + payload.substr(firstSix + 4 + 4 + 5));
  // A version 1 record is given the next actor id of the counter, so the counter is looked up
  // before the read that advances it. Version 0 below stays at -1.
  const int next = ActorObject::getIdCounter() + 1;
  InteractalbeObjectSerializable versionOne;
  ASSERT_TRUE(versionOne.read(*old));
  EXPECT_EQ(versionOne.actorId, next);
  EXPECT_EQ(versionOne.abilityId, "");
  EXPECT_EQ(versionOne.scriptFile, "GoldDrop.lua");

  DataChunk* oldest = DataChunk::create(kInteractableStateChunk, 0);
  oldest->setPayload(payload.substr(0, firstSix));
  InteractalbeObjectSerializable versionZero;
  ASSERT_TRUE(versionZero.read(*oldest));
  EXPECT_EQ(fieldsOf(versionZero), "4,2 300    7 12 1 -1 []      [] 0");
}

TEST_F(InteractableObjectTest, ARunTimeObjectRecordIsRefusedWhenCutShortOrItsScriptLeavesTheLuaFolder) {
  InteractableObject* gold = createGoldDropData(30);
  struct Case {
    const char* script;
    bool accepted;
  };
  // The script may be empty or lie in a subfolder, but its path may not be absolute, climb out or
  // end in "..". "a/../../b.lua" goes one folder down and two up, so it ends outside although it
  // starts inside.
  const Case cases[] = {{"", true},
                        {"GoldDrop.lua", true},
                        {"traps/Spike.lua", true},
                        {"../main.lua", false},
                        {"/etc/passwd", false},
                        {"a/../../b.lua", false},
                        {"traps/..", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    InteractalbeObjectSerializable saved(*gold);
    saved.scriptFile = c.script;
    InteractalbeObjectSerializable read;
    const std::string output = captureStdout([&] { EXPECT_EQ(read.read(*saved.toDataChunk()), c.accepted); });
    EXPECT_EQ(output.find("is not under lua/") != std::string::npos, !c.accepted) << output;
  }
  const std::string whole = InteractalbeObjectSerializable(*gold).toDataChunk()->getPayload();
  DataChunk* cut = DataChunk::create(kInteractableStateChunk, 2);
  cut->setPayload(whole.substr(0, whole.size() - 2));
  InteractalbeObjectSerializable read;
  const std::string output = captureStdout([&] { EXPECT_FALSE(read.read(*cut)); });
  EXPECT_NE(output.find("refused a damaged object record (version 2"), std::string::npos) << output;
  EXPECT_EQ(read.scriptFile, "");
}

}  // namespace
}  // namespace vorrak::test
