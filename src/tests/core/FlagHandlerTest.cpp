/*
 * Checks rule flags and global keys through the messages they send and the bytes they save. A
 * small listener on the shared bus turns what it hears into text, so a test can compare a whole
 * history of changes in order. The tests change values, compare that history, then load a saved
 * chunk into a second object and look at what arrived. Changes are announced as they are made,
 * while loading is silent.
 */
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/DataChunk.h"
#include "core/FlagHandler.h"
#include "core/FlagMessage.h"
#include "core/GlobalKeyManager.h"

namespace vorrak::test {
namespace {

/// Hears rule-flag and key-change messages and writes them down as text.
class Listener : public IGameEventReceiver {
 public:
  explicit Listener(GameEventDispatcher* bus) : m_bus(bus) {
    bus->addReceiver(this, kMsgRuleFlagChanged, 0);
    bus->addReceiver(this, kMsgGlobalKeyChanged, 0);
  }
  ~Listener() override { m_bus->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    if (const auto* flag = messageAs(message, kMsgRuleFlagChanged)) {
      heard.push_back("flag " + std::to_string(flag->getFlag()) + (flag->getValue() ? " on" : " off") +
                      (flag->isRestored() ? " restored" : ""));
    } else if (const auto* key = messageAs(message, kMsgGlobalKeyChanged)) {
      heard.push_back("key " + key->getValue1() + (key->getValue2() ? " on" : " off"));
    }
  }
  std::vector<std::string> heard;

 private:
  GameEventDispatcher* m_bus;
};

using Heard = std::vector<std::string>;

class FlagHandlerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    listener = std::make_unique<Listener>(bus);
  }
  void TearDown() override {
    // The listener's destructor unregisters through its bus pointer, so it goes before the base
    // fixture winds down.
    listener.reset();
    CoreTest::TearDown();
  }
  std::unique_ptr<Listener> listener;
};

TEST_F(FlagHandlerTest, EveryChangeIsAnnouncedAtOnce) {
  FlagHandler flags;
  flags.setFlagByName("NO_LOOT", true);
  flags.setFlagByName("NO_LOOT", true);
  EXPECT_TRUE(flags.isFlagSet(FlagHandler::kNoLoot));
  flags.setFlagByName("no_loot", true);  // names match exactly: this is flag 0
  EXPECT_TRUE(flags.isFlagSet(FlagHandler::kUndefined));
  flags.setFlag(70, true);  // numbers wrap modulo 64
  EXPECT_TRUE(flags.isFlagSet(6));
  flags.setFlag(6, false);
  EXPECT_FALSE(flags.isFlagSet(70));
  // The message carries the number as it was passed, 70, although the flag stored is 70 % 64 = 6.
  // Setting a flag to the value it already has is announced again.
  EXPECT_EQ(listener->heard, (Heard{"flag 7 on", "flag 7 on", "flag 0 on", "flag 70 on", "flag 6 off"}));
  EXPECT_EQ(FlagHandler::flagFromName("UNLIMITED_POTIONS"), 10);
  EXPECT_EQ(FlagHandler::flagFromName("UNDEFINED"), 0);
}

TEST_F(FlagHandlerTest, ApplyFlagsAnnouncesSetFlagsAsRestoredAndLoadingAnnouncesNothing) {
  FlagHandler saved;
  saved.setFlag(FlagHandler::kNoSurrender, true);
  saved.setFlag(FlagHandler::kUnlimitedPotions, true);
  saved.setFlag(40, true);
  DataChunk* chunk = saved.save();
  EXPECT_EQ(chunk->getType(), kRuleFlagsChunk);
  EXPECT_EQ(chunk->getVersion(), 0);
  // Eight bytes, highest first, with flag n as bit n: flag 40 is the 01 in the third byte, flag 10
  // the first 04 and flag 2 the last. The length is given because the text holds zeros.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\0\x01\0\0\0\x04\x04", 8));

  listener->heard.clear();
  FlagHandler loaded;
  loaded.load(chunk);
  loaded.load(nullptr);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_TRUE(loaded.isFlagSet(40));
  loaded.applyFlags();
  // Flag 40 is set as well but gets no announcement; the other two come in ascending number.
  EXPECT_EQ(listener->heard, (Heard{"flag 2 on restored", "flag 10 on restored"}));
}

TEST_F(FlagHandlerTest, GlobalKeysAnnounceOnlyChanges) {
  GlobalKeyManager keys;
  // An unknown key counts as false, so setting it to false is no change.
  keys.setKey("door.open", false);
  EXPECT_TRUE(listener->heard.empty());
  keys.setKey("door.open", true);
  keys.setKey("door.open", true);
  EXPECT_EQ(listener->heard, (Heard{"key door.open on"}));

  // Scripts ask through message 228.
  const CustomValuesMessage<std::string, bool> request(kMsgSetGlobalKey, "lever", true);
  bus->dispatch(&request);
  EXPECT_TRUE(keys.getKey("lever"));
  EXPECT_FALSE(keys.getKey("asked.only"));
  EXPECT_EQ(listener->heard, (Heard{"key door.open on", "key lever on"}));

  keys.unregisterFromMessages();
  // The request carries false, so lever still being true below shows that it was not heard.
  const CustomValuesMessage<std::string, bool> ignored(kMsgSetGlobalKey, "lever", false);
  bus->dispatch(&ignored);
  EXPECT_TRUE(keys.getKey("lever"));
  keys.registerForMessages();
}

TEST_F(FlagHandlerTest, ADestroyedKeyManagerHearsNothing) {
  { GlobalKeyManager gone; }
  const CustomValuesMessage<std::string, bool> request(kMsgSetGlobalKey, "lever", true);
  bus->dispatch(&request);  // the sanitizer would catch a call into the dead manager
  EXPECT_TRUE(listener->heard.empty());
}

TEST_F(FlagHandlerTest, GlobalKeysSaveEveryKeyAndLoadOverThePresentOnes) {
  GlobalKeyManager keys;
  keys.setKey("b", true);
  keys.getKey("a");  // asked for, so stored and saved as false
  DataChunk* chunk = keys.save();
  EXPECT_EQ(chunk->getType(), kGlobalKeysChunk);
  // A four-byte count of 2, then per key a four-byte length, the text, a zero byte and the value:
  // 4 + 7 + 7 = 18. The literal is split before a and b because a letter right behind the escape
  // would be read as another hex digit.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\0\0\x02\0\0\0\x01"
                                             "a\0\0\0\0\0\x01"
                                             "b\0\x01",
                                             18));

  GlobalKeyManager other;
  other.setKey("a", true);
  other.setKey("c", true);
  listener->heard.clear();
  other.load(chunk);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_FALSE(other.getKey("a"));
  EXPECT_TRUE(other.getKey("b"));
  EXPECT_TRUE(other.getKey("c"));

  // A count larger than the payload stops at its end and keeps what was whole.
  DataChunk* damaged = DataChunk::create(kGlobalKeysChunk, 0);
  // Claims 0x7fffffff keys but holds one whole entry, d as true, followed by two stray bytes.
  damaged->setPayload(
      std::string("\x7f\xff\xff\xff\0\0\0\x01"
                  "d\0\x01\0\0",
                  13));
  GlobalKeyManager fresh;
  fresh.load(damaged);
  EXPECT_TRUE(fresh.getKey("d"));
  DataChunk* back = fresh.save();
  // The count stands first in the payload; 1 means the stray bytes made no key.
  EXPECT_EQ(back->getInputStream()->readInt(), 1);
}

}  // namespace
}  // namespace vorrak::test
