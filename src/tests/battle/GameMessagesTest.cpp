/*
 * Checks that battle messages keep the objects they carry alive, and that receivers get them back
 * as the class belonging to their type. Objects made with new start at a retain count of 1, which
 * the test owns and releases itself, so a rise above that comes from a message. The dispatcher
 * test follows the same ownership through the queue, where a message may be the last holder of its
 * player. The remaining tests cover typed reading through messageAs and the use of type constants
 * as plain numbers.
 */
#include <functional>

#include "../core/CoreTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"

namespace vorrak::test {
namespace {

using GameMessagesTest = CoreTest;

/// An actor that is no game object.
class Bodiless : public ActorObject {
 public:
  std::string getActorName() override { return "bodiless"; }
  std::string getActorText() override { return ""; }
  bool isActorActive() override { return true; }
  bool isHiddenInFog() override { return false; }
  const FactionData* getFactionData() override { return nullptr; }
  // Null leaves AbilityMessage with no counted object to hold and makes getCasterUnit return null,
  // so this actor can live on the stack.
  GameObject* getGameObject() override { return nullptr; }
  MapObject* getMapObject() override { return nullptr; }
};

TEST_F(GameMessagesTest, MessagesRetainWhatTheyCarryUntilTheyAreDestroyed) {
  auto* unit = new TestUnit();
  auto* other = new TestUnit();
  auto* player = new TestPlayer();
  auto* second = new TestPlayer();
  auto* mapObject = new MapObject();
  // One message class per row. make builds the message on demand, so the counts can be read while
  // it lives, and held lists the objects it has to retain.
  struct Row {
    const char* name;
    std::function<Message*()> make;
    std::vector<gx::GxObject*> held;
  };
  // The buff row captures this by reference, so it has to outlive the rows.
  const AbilityProgress progress("fireball");
  const std::vector<Row> rows = {
      {"unit", [&] { return new UnitMessage(25, unit); }, {unit}},
      {"unit bool", [&] { return new UnitBoolMessage(43, 1, 2, unit, true); }, {unit}},
      {"interaction", [&] { return new UnitInteractionMessage(39, unit, other, 3); }, {unit, other}},
      {"buff", [&] { return new UnitBuffMessage(132, unit, other, nullptr, progress); }, {unit, other}},
      {"player", [&] { return new PlayerMessage(11, 0, 0, player); }, {player}},
      {"player bool", [&] { return new PlayerMessageBool(7, 1, 4, player, true); }, {player}},
      {"two players", [&] { return new TwoPlayerMessage(2, 0, 0, player, second); }, {player, second}},
      {"map object", [&] { return new MapObjectMessage(23, 0, 0, mapObject); }, {mapObject}},
      {"map object sound", [&] { return new MapObjectSoundMessage(184, mapObject, "objectfx", "crate"); }, {mapObject}},
      {"ability", [&] { return new AbilityMessage(113, nullptr, unit); }, {unit}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Message* message = row.make();
    // The test's own reference plus the message's gives 2; a message that retained an object twice
    // would show 3.
    for (gx::GxObject* object : row.held) EXPECT_EQ(object->retainCount(), 2u);
    // Deleting through the base pointer relies on a virtual destructor in Message to reach the
    // derived part that releases the objects.
    delete message;
    for (gx::GxObject* object : row.held) EXPECT_EQ(object->retainCount(), 1u);
  }
  // Gives up the test's own references, the last ones left after the loop.
  for (gx::GxObject* object : std::vector<gx::GxObject*>{unit, other, player, second, mapObject}) object->release();
}

TEST_F(GameMessagesTest, NullObjectsAndBodilessCastersRetainNothing) {
  UnitMessage unitMessage(25, nullptr);
  EXPECT_EQ(unitMessage.getUnit(), nullptr);
  UnitInteractionMessage interaction(39, nullptr, nullptr, 0);
  PlayerMessage playerMessage(11, 0, 0, nullptr);
  // Declared before the message, so it is destroyed after it and the caster pointer stays valid
  // for the message's whole life.
  Bodiless caster;
  AbilityMessage ability(113, nullptr, &caster);
  EXPECT_EQ(ability.getCaster(), &caster);
  EXPECT_EQ(ability.getCasterUnit(), nullptr);
}

TEST_F(GameMessagesTest, AUnitCasterIsFoundAsAUnit) {
  auto* unit = new TestUnit();
  AbilityMessage message(125, nullptr, unit);
  // The constructor receives only an actor pointer; the unit is found again from it, where the
  // bodiless caster gives null.
  EXPECT_EQ(message.getCasterUnit(), unit);
  EXPECT_EQ(message.getCaster(), static_cast<ActorObject*>(unit));
  unit->release();
}

TEST_F(GameMessagesTest, APostedPlayerMessageKeepsItsPlayerUntilDelivered) {
  Log log;
  auto* player = new TestPlayer(&log);
  auto* dispatcher = new GameEventDispatcher();
  RecordingReceiver receiver(&log, "turn");
  receiver.onEvent = [&](const Message& message) {
    const PlayerMessage* turn = messageAs(message, kMsgTurnEnded);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->getPlayer(), player);
  };
  dispatcher->addReceiver(&receiver, kMsgTurnEnded, 0);
  // post only queues the message, so the log stays empty until frame() delivers it.
  dispatcher->post(new PlayerMessage(kMsgTurnEnded, 0, 0, player));
  // From here the queued message holds the last reference. Had it not retained the player, the log
  // would start with "player destroyed" and the receiver would compare a dead pointer.
  player->release();
  EXPECT_TRUE(log.empty());
  frame();
  EXPECT_EQ(log, (Log{"turn:11", "player destroyed"}));
  dispatcher->release();
}

TEST_F(GameMessagesTest, ReceiversReadMessagesAsTheClassTheirTypeCarries) {
  auto* unit = new TestUnit();
  const UnitMessage created(kMsgUnitCreated, unit);
  // The constant decides which class messageAs returns, so no cast is needed. It gives null when
  // either the type number or the actual class differs, and callers have to check for that.
  EXPECT_EQ(messageAs(created, kMsgUnitCreated)->getUnit(), unit);
  EXPECT_EQ(messageAs(created, kMsgUnitRemoved), nullptr) << "another type";
  const Message plain(kMsgUnitCreated);
  EXPECT_EQ(messageAs(plain, kMsgUnitCreated), nullptr) << "another class";
  const CustomValuesMessage<std::string, bool> key(kMsgSetGlobalKey, "door.open", true);
  // auto picks up the two-value class from the constant, here with a string and a bool.
  const auto* read = messageAs(key, kMsgSetGlobalKey);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getValue1(), "door.open");
  EXPECT_TRUE(read->getValue2());
  unit->release();
}

TEST_F(GameMessagesTest, TypeConstantsServeAsNumbers) {
  auto name = [](int type) {
    // Case labels need compile-time integers, so this switch stops compiling if the constants lose
    // their constant conversion to int.
    switch (type) {
      case kMsgAppBackground:
        return "background";
      case kMsgAppForeground:
        return "foreground";
      case kMsgShowDescription:
        return "description";
      default:
        return "other";
    }
  };
  EXPECT_STREQ(name(99), "background");
  EXPECT_STREQ(name(100), "foreground");
  EXPECT_STREQ(name(73), "description");
  Message message(kMsgArenaEncounterFinished, 1, 2);
  message.setFirstValue(5);
  // Ties kLastMessageType to the arena message: a type added behind it has to move that constant
  // too.
  EXPECT_EQ(message.getType(), kLastMessageType);
  EXPECT_EQ(message.getFirstValue(), 5);
  EXPECT_EQ(message.getSecondValue(), 2);
}

}  // namespace
}  // namespace vorrak::test
