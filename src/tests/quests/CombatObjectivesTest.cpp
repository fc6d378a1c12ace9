/*
 * Tests the hit, casting and buffed objectives in two ways. Some tests create an objective
 * straight from attributes and compare its description, which shows how the words were read, or
 * expect null when a word is refused. The others write a small quest file, load and start it, send
 * a message over the bus and see whether the quest is still running. Each such quest has a single
 * objective, so completing that objective ends the quest, and the outcome can be read off right
 * after the dispatch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GxTempDir.h"
#include "QuestTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "quests/CombatObjectives.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "units/DamageRecord.h"

namespace vorrak::test {
namespace combat_objectives_test {

// The recorder test needs a player that counts as the computer.
class CombatAiPlayer : public TestPlayer {
 public:
  bool isAi() const override { return true; }
};

/// One hit, as the message bus carries it; no units take part, so selectors never match.
struct CombatHit {
  int type = kMsgUnitDamaged;
  uint8_t castKind = kCastChosen;
  int32_t flags = 0;
  const AbilityData* ability = nullptr;
};

class CombatObjectivesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Target and handler refer to each other. The handler gets its pointer on construction, and
    // the way back can be set only once both exist.
    target.handler = &handler;
    m_fireball.id = "fireball";
  }
  void TearDown() override {
    // Ends quests that a test left running before the base class takes its setup down.
    handler.stopAll();
    // The recorder is a singleton; purging it keeps a recording state from reaching the next test.
    ActionRecorder::purge();
    CoreTest::TearDown();
  }
  /// Starts a quest whose only objective is the element; its tracker or null when refused.
  QuestTracker* startWith(const std::string& element) {
    // A fresh id and file for each call, q0, q1 and so on, so quests loaded one after another into
    // the same handler do not collide.
    const std::string id = "q" + std::to_string(m_questCount++);
    const std::string file = folder.write(
        id + ".xml", "<questdb><quest id='" + id + "'><objectives>" + element + "</objectives></quest></questdb>");
    if (!handler.loadQuestFile(file)) return nullptr;
    Quest* quest = handler.getQuestDB()->getQuest(id);
    return quest ? handler.startQuest(quest) : nullptr;
  }
  // A finished quest leaves the tracker list, so an empty list means completed or stopped.
  bool running() const { return !handler.getTrackers().empty(); }
  void hit(const CombatHit& h) {
    // The message shares ownership of the casting info, hence the shared pointer.
    auto cast = std::make_shared<AbilityCastingInfo>(h.ability, AbilityProgress(), Coordinate(), h.castKind, 0);
    DamageRecord record;
    record.flags = h.flags;
    // Both units are null, which is why rows with a caster or target selector expect no
    // completion.
    const AbilityDamageMessage message(h.type, nullptr, cast, nullptr, record);
    bus->dispatch(&message);
  }
  void turnOf(Player* player, int type) {
    const PlayerMessage message(type, 0, 0, player);
    bus->dispatch(&message);
  }

  AbilityData m_fireball;
  int m_questCount = 0;
  // Must stay declared before the handler, which takes its address on construction and, being
  // destroyed first, never outlives it.
  TestQuestTarget target;
  QuestHandler handler{&target};
  gxtest::TempDir folder;
};

TEST_F(CombatObjectivesTest, HitReadsItsKindWordsAndRefusesAnUnknownHitType) {
  struct Case {
    QuestAttributes attributes;
    const char* described;  ///< null: refused
  };
  // The hit type is read into a bit mask: critical is 2, proc is 4, and a missing word or "all"
  // sets every bit. An unknown hit type refuses the objective, while an ability name that matches
  // nothing does not.
  const Case cases[] = {
      {{}, "HitTarget hittypes=ffffffff"},
      {{{"hitttype", "all"}, {"type", "all"}}, "HitTarget hittypes=ffffffff"},
      {{{"hitttype", "critical"}, {"caster", "knight"}, {"target", "ghoul"}},
       "HitTarget attacker=knight target=ghoul hittypes=2"},
      {{{"hitttype", "proc"}, {"ability", "no-such-ability"}}, "HitTarget hittypes=4"},
      {{{"type", "poison"}}, "HitTarget hittypes=ffffffff"},  // kept; never completes
      {{{"hitttype", "crit"}}, nullptr},
      {{{"hittype", "critical"}}, "HitTarget hittypes=ffffffff"},  // only the three-t spelling counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.described ? c.described : "refused");
    std::unique_ptr<Objective> objective = createObjective("hit", c.attributes);
    ASSERT_EQ(objective != nullptr, c.described != nullptr);
    // A refused objective has nothing further to check, and the calls below would go through a
    // null pointer.
    if (!objective) continue;
    EXPECT_EQ(objective->describe(), c.described);
    EXPECT_EQ(objective->getAmount(), 1.0f);
    EXPECT_EQ(objective->getIconName(), "");
  }
}

TEST_F(CombatObjectivesTest, HitCompletesOnlyOnAMessageOfItsKinds) {
  struct Case {
    const char* element;
    CombatHit hit;
    bool completes;
  };
  // A triggered cast counts as proc even when the hit is critical, so the same message fails
  // "critical" and completes "proc". In the same way a critical hit is no longer a plain "hit".
  // Without a type both damage and healing complete the objective.
  const Case cases[] = {
      {"<hit/>", {}, true},
      {"<hit/>", {kMsgUnitHealed}, true},
      {"<hit hitttype='critical'/>", {}, false},
      {"<hit hitttype='critical'/>", {kMsgUnitDamaged, kCastTriggered, DamageRecord::kCritical}, false},
      {"<hit hitttype='critical'/>", {kMsgUnitDamaged, kCastChosen, DamageRecord::kCritical}, true},
      {"<hit hitttype='proc'/>", {kMsgUnitDamaged, kCastTriggered, DamageRecord::kCritical}, true},
      {"<hit hitttype='hit'/>", {kMsgUnitDamaged, kCastChosen, DamageRecord::kCritical}, false},
      {"<hit type='regeneration'/>", {}, false},
      {"<hit type='regeneration'/>", {kMsgUnitHealed}, true},
      {"<hit type='damage'/>", {kMsgUnitHealed}, false},
      {"<hit type='poison'/>", {}, false},
      {"<hit type='poison'/>", {kMsgUnitHealed}, false},
      {"<hit ability='fireball'/>", {}, false},
      {"<hit ability='fireball'/>", {kMsgUnitDamaged, kCastChosen, 0, &m_fireball}, true},
      {"<hit caster='knight'/>", {}, false},  // a caster that is not a unit never matches
      {"<hit target='ghoul'/>", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    QuestTracker* quest = startWith(c.element);
    ASSERT_NE(quest, nullptr);
    hit(c.hit);
    EXPECT_EQ(!running(), c.completes);
    // Rows that must not complete leave their quest running, and it would make running() true for
    // every later row.
    handler.stopAll();
  }
}

TEST_F(CombatObjectivesTest, AHitWaitsOutTheComputersTurn) {
  // Recorded while the computer plays: dropped, and the next own turn does not bring it back.
  startWith("<hit/>");
  Player* computer = new CombatAiPlayer();
  Player* human = new TestPlayer();
  // Created before the first turn message, because the recorder learns from the bus whose turn it
  // is.
  ActionRecorder* recorder = ActionRecorder::getInstance();
  turnOf(computer, kMsgTurnStarted);
  // Guards the premise: if nothing were being recorded, the hit below would complete the quest for
  // an unrelated reason.
  ASSERT_TRUE(recorder->isRecording());
  hit({});
  // The player's own turn begins, and the earlier hit must not be delivered late.
  turnOf(human, kMsgTurnStartComplete);
  EXPECT_TRUE(running());

  // In the player's own turn it completes at once.
  turnOf(computer, kMsgTurnEnded);
  ASSERT_FALSE(recorder->isRecording());
  hit({});
  EXPECT_FALSE(running());
  // The players came from new and are given up through release, not delete.
  computer->release();
  human->release();
}

TEST_F(CombatObjectivesTest, CastingAndBuffedReadTheirKindWords) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* described;  ///< null: refused
  };
  // Casting insists on a known type, and both "all" and a missing type are refused. Buffed takes a
  // missing type as every polarity, which gives the full mask, and refuses only an unknown word.
  const Case cases[] = {
      {"casting", {{"type", "cast"}, {"caster", "knight"}}, "HitTarget attacker=knight"},
      {"casting", {{"type", "channeling"}, {"target", "ghoul"}}, "HitTarget target=ghoul"},
      {"casting", {{"type", "proc"}}, "HitTarget"},
      {"casting", {{"type", "all"}}, nullptr},
      {"casting", {}, nullptr},
      {"buffed", {}, "HitTarget types=ffffffff"},
      {"buffed", {{"type", "negative"}, {"target", "ghoul"}}, "HitTarget target=ghoul types=4"},
      {"buffed", {{"type", "cursed"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.described ? c.described : c.tag);
    std::unique_ptr<Objective> objective = createObjective(c.tag, c.attributes);
    ASSERT_EQ(objective != nullptr, c.described != nullptr);
    if (objective) EXPECT_EQ(objective->describe(), c.described);
  }
}

TEST_F(CombatObjectivesTest, CastingCompletesOnACastOfItsKind) {
  struct Case {
    const char* element;
    uint8_t castKind;
    int32_t flags;
    bool completes;
  };
  // The channel start flag turns a chosen cast into channeling, so it no longer completes "cast".
  // Every row casts the fireball, which is why "frostbolt" has to fail.
  const Case cases[] = {
      {"<casting type='cast'/>", kCastChosen, 0, true},
      {"<casting type='cast'/>", kCastTriggered, 0, false},
      {"<casting type='proc'/>", kCastTriggered, 0, true},
      {"<casting type='cast'/>", kCastChosen, kCastChannelStart, false},
      {"<casting type='channeling'/>", kCastChosen, kCastChannelStart, true},
      {"<casting type='cast' ability='fireball'/>", kCastChosen, 0, true},
      {"<casting type='cast' ability='frostbolt'/>", kCastChosen, 0, false},
      {"<casting type='cast' target='ghoul'/>", kCastChosen, 0, false},  // nobody in the target list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    ASSERT_NE(startWith(c.element), nullptr);
    // Built anew for each row, because it is moved into the target info below.
    AbilityCastingInfo request(&m_fireball, AbilityProgress(), Coordinate(), c.castKind, c.flags);
    const AbilityTargetMessage message(kMsgAbilityStarted, nullptr,
                                       std::make_shared<AbilityTargetInfo>(std::move(request), 1));
    bus->dispatch(&message);
    EXPECT_EQ(!running(), c.completes);
    handler.stopAll();
  }
}

TEST_F(CombatObjectivesTest, BuffedCompletesOnABuffOfItsPolarity) {
  // Declared outside the loop because the messages carry only its address.
  BuffData curse;
  curse.id = "curse";
  // Category 2 corresponds to bit 1 << 2 = 4, the mask that "negative" is read into, so the
  // "positive" row must not complete.
  curse.category = 2;
  struct Case {
    const char* element;
    bool completes;
  };
  const Case cases[] = {
      {"<buffed/>", true},
      {"<buffed type='negative'/>", true},
      {"<buffed type='positive'/>", false},
      {"<buffed buff='curse'/>", true},
      {"<buffed buff='blessing'/>", false},
      {"<buffed caster='knight'/>", false},  // the message has no source unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    ASSERT_NE(startWith(c.element), nullptr);
    const UnitBuffMessage message(kMsgBuffAdded, nullptr, nullptr, &curse, AbilityProgress());
    bus->dispatch(&message);
    // Checked straight after the dispatch, so the objective has to complete while the message is
    // being delivered.
    EXPECT_EQ(!running(), c.completes);
    handler.stopAll();
  }
}

}  // namespace combat_objectives_test
}  // namespace vorrak::test
