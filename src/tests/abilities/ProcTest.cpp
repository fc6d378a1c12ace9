/*
 * Triggers procs on a small map and checks the casts they announce on the bus, along with the bit
 * mask that tryTrigger returns. The fixture prepares a holder, an ally, an enemy and a castable
 * ability; each test then varies the proc's data, the ability or the event. CastLog turns the
 * announced casts into text that can be compared whole. In the mask, 1 stands for a cast, 2 for a
 * spent execution and 4 for keep-alive. Procs also draw from the battle's generator, so its state
 * is part of what is checked.
 */
#include "../units/UnitTestSupport.h"
#include "battle/Utility.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "../data/ScopedTexts.h"

namespace vorrak::test {
namespace {

/// Logs each proc cast (129): "caster ability level (x,y) kind flags".
class CastLog : public IGameEventReceiver {
 public:
  // Listens from construction to destruction. A log declared inside a loop body therefore hears
  // the casts of that one pass, and the bus has to outlive it.
  explicit CastLog(GameEventDispatcher* bus) : m_bus(bus) { bus->addReceiver(this, kMsgProcCast, 0); }
  ~CastLog() override { m_bus->removeReceiver(this); }
  void handleEvent(const Message& message) override {
    const auto* cast = messageAs(message, kMsgProcCast);
    // Messages of another class, or without casting info, leave no entry.
    if (!cast || !cast->getCastingInfo()) return;
    const AbilityCastingInfo& info = *cast->getCastingInfo();
    const Coordinate* tile = info.getFirstTargetTile();
    entries.push_back(cast->getCaster()->getActorName() + " " + (info.ability ? info.ability->id : "-") + " " +
                      std::to_string(info.progress.getLevel()) + " (" + std::to_string(tile->x) + "," +
                      std::to_string(tile->y) + ") " + std::to_string(info.castKind) + " " +
                      std::to_string(info.flags));
  }

  Log entries;

 private:
  GameEventDispatcher* m_bus;
};

/// A holder, an ally and an enemy on a map; procs that cast ability "A" (no range test, any
/// relation the test sets) at the target its mode picks.
class ProcTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    makeMap(5, 5);
    // The tests cast this entry under the id "A". The values below let a cast through by default,
    // so a test has to change just the one condition it is about.
    AbilityData& cast = levelStores().abilities[0];
    cast.targetingType = 3;
    cast.targetRelation = 2;  // any side but a third kind
    cast.targetCondition = AbilityFormula("1");
    good = makePlayer("good");
    evil = makePlayer("evil");
    goodFaction.id = "good";
    evilFaction.id = "evil";
    // Sides are told apart by the factions registered here for each player.
    services.factions[good] = &goodFaction;
    services.factions[evil] = &evilFaction;
    holder = makeNamedUnit("holder", good, 1, 1);
    ally = makeNamedUnit("ally", good, 2, 1);
    enemy = makeNamedUnit("enemy", evil, 3, 3);
    proc.data.trigger = 0;
    proc.data.abilityId = "A";
    progress = AbilityProgress("A");
    // Shows up as the 2 after the ability's id in the logged casts.
    progress.setLevel(2);
  }
  void TearDown() override {
    // The profile is one instance for the whole process, so friendly fire left on would carry over
    // into later tests.
    PlayerProfile::getInstance()->setFriendlyFire(false);
    UnitTest::TearDown();
  }
  Unit* makeNamedUnit(const std::string& name, Player* owner, int x, int y) {
    Unit* unit = makeUnit(0);
    unit->setName(name);
    unit->setPlayer(owner, 0);
    unit->setTilePosition(x, y);
    return unit;
  }
  // The kind has to equal the proc's own trigger for a match. The buff caster matters when the
  // caster mode asks for it.
  int trigger(Unit* other, const std::vector<AbilityTarget>* targets = nullptr, int kind = 0,
              ActorObject* buffCaster = nullptr) {
    // The empty string is the id of the event's ability, which a reflecting proc needs and the
    // others do without.
    return proc.tryTrigger(kind, holder, other, targets, buffCaster, "", progress);
  }

  Player* good = nullptr;
  Player* evil = nullptr;
  FactionData goodFaction;
  FactionData evilFaction;
  Unit* holder = nullptr;
  Unit* ally = nullptr;
  Unit* enemy = nullptr;
  Proc proc;
  AbilityProgress progress;
};

TEST_F(ProcTest, TheSidesDecideWhetherTheProcMatches) {
  struct Row {
    const char* name;
    bool onAlly, onEnemy, onSelf, friendlyFire;
    int other;  // 0 the holder, 1 the ally, 2 the enemy
    bool fires;
  };
  const Row rows[] = {
      {"onSelf: the holder hurting itself", false, false, true, false, 0, true},
      {"onSelf: an enemy's hit", false, false, true, false, 2, false},
      {"onAlly: an ally", true, false, false, false, 1, true},
      {"onAlly: never the holder itself", true, false, false, false, 0, false},
      {"onEnemy: an enemy", false, true, false, false, 2, true},
      {"onEnemy: an ally without friendly fire", false, true, false, false, 1, false},
      {"onEnemy: an ally with friendly fire", false, true, false, true, 1, true},
  };
  Unit* const others[] = {holder, ally, enemy};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    proc.data.onAlly = row.onAlly;
    proc.data.onEnemy = row.onEnemy;
    proc.data.onSelf = row.onSelf;
    PlayerProfile::getInstance()->setFriendlyFire(row.friendlyFire);
    CastLog casts(bus);
    // A match yields 3, a cast (1) plus a spent execution (2). A proc that does not match yields 0
    // and announces nothing.
    EXPECT_EQ(trigger(others[row.other]), row.fires ? 3 : 0);
    EXPECT_EQ(casts.entries.size(), row.fires ? 1u : 0u);
  }
  proc.data.onEnemy = true;
  // Without another unit there is no side to compare, so nothing matches.
  EXPECT_EQ(trigger(nullptr), 0);
  EXPECT_EQ(trigger(enemy, nullptr, 1), 0);  // another trigger
}

TEST_F(ProcTest, ASelfDamageProcFiresFromTakeDamageOnlyForTheHoldersOwnHit) {
  makeBuffs(1);
  BuffData& thorns = levelStores().buffs[0];
  proc.data.onSelf = true;
  proc.data.targetMode = 0;
  // The owner and the modes have to be set before the push, because the buff receives a copy of
  // the proc.
  proc.owner = &thorns;
  thorns.procs.push_back(proc);
  holder->addBuff(holder, AbilityCastingInfo(nullptr, progress), &thorns);
  CastLog casts(bus);
  // The enemy's hit fails the onSelf test. The next hit is the holder's own, but periodic.
  holder->takeDamage(0, 1, 5, enemy, targetInfo(), nullptr, 0);
  holder->takeDamage(0, 1, 5, holder, targetInfo(1, kCastPeriodic), nullptr, 0);  // a turn effect asks nothing
  EXPECT_TRUE(casts.entries.empty());
  holder->takeDamage(0, 1, 5, holder, targetInfo(), nullptr, 0);
  // Target mode 0 aims at the holder, hence its own tile (1,1).
  EXPECT_EQ(casts.entries, (Log{"holder A 2 (1,1) 3 1"}));
  EXPECT_TRUE(holder->getBuffs().empty());  // one execution consumed the buff
}

TEST_F(ProcTest, TheTargetModeAndTheCasterModePickWhomAndWhoCasts) {
  proc.data.onEnemy = true;
  // Each listed target gets its own cast, in list order, whatever the number stored beside it.
  const std::vector<AbilityTarget> targets{{0, ally}, {1, holder}};
  struct Row {
    // Mode 0 aims at the holder, 1 at the other unit of the event and 2 at the event's targets.
    // Mode 2 without a list, and the unknown mode 5, cast nothing.
    int targetMode;
    // With 0 the holder casts and with 1 the buff's caster does. With 2 nobody does, so no cast
    // follows.
    int casterMode;
    const std::vector<AbilityTarget>* targets;
    Log casts;
  };
  const Row rows[] = {
      {0, 0, nullptr, {"holder A 2 (1,1) 3 1"}},
      {1, 0, nullptr, {"holder A 2 (3,3) 3 1"}},
      {2, 0, &targets, {"holder A 2 (2,1) 3 1", "holder A 2 (1,1) 3 1"}},
      {2, 0, nullptr, {}},
      {1, 1, nullptr, {"ally A 2 (3,3) 3 1"}},
      {1, 2, nullptr, {}},
      {5, 0, nullptr, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.targetMode) + "/" + std::to_string(row.casterMode));
    proc.data.targetMode = row.targetMode;
    proc.data.casterMode = row.casterMode;
    CastLog casts(bus);
    // The ally is passed as the buff's caster, which is why the row with caster mode 1 logs its
    // name.
    trigger(enemy, row.targets, 0, ally);
    EXPECT_EQ(casts.entries, row.casts);
  }
}

TEST_F(ProcTest, KeepAliveAndExecutionsDecideWhatIsReported) {
  proc.data.onEnemy = true;
  // Aiming at the event's targets lets a row decide about the cast simply by passing the list or
  // leaving it out.
  proc.data.targetMode = 2;
  struct Row {
    const char* name;
    bool keepAlive;
    const char* executions;
    bool withTargets;
    // Sum of the bits: a cast adds 1, keep-alive adds 4, and 2 is added when something happened
    // and the proc has executions. Keep-alive without targets gives 4 + 2 = 6; with a cast as well
    // it gives 7.
    int result;
  };
  const std::vector<AbilityTarget> targets{{0, enemy}};
  const Row rows[] = {
      {"no targets: no cast, nothing", false, "1", false, 0},
      {"no targets but keep-alive: 4, and 2 for the executions", true, "1", false, 6},
      {"keep-alive without executions", true, "0", false, 4},
      {"a cast", false, "1", true, 3},
      {"a cast without executions is never consumed", false, "0", true, 1},
      {"both", true, "2", true, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    proc.data.keepAlive = row.keepAlive;
    proc.data.executions = AbilityFormula(row.executions);
    EXPECT_EQ(trigger(enemy, row.withTargets ? &targets : nullptr), row.result);
  }
}

TEST_F(ProcTest, TheChanceIsDrawnFromTheBattlesGeneratorBeforeTheLaterTestsAndAlwaysConsumed) {
  proc.data.onEnemy = true;
  proc.data.chance = AbilityFormula("0.5");
  // The process-wide generator is not the battle's: a proc leaves it alone.
  RandomGenerator& global = RandomGenerator::getGlobal();
  // A known state, so that a stray draw from this generator would show up in the loop.
  global = RandomGenerator(99);
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Utility::setBattleRandomState(seed);
    // Starts from the same seed as the battle's generator and so repeats its next draw.
    RandomGenerator twin(seed);
    const bool below = twin.nextFloat() < 0.5f;
    CastLog casts(bus);
    // Masks out the cast bit; the execution bit would otherwise make a hit 3.
    EXPECT_EQ(trigger(enemy) & 1, below ? 1 : 0);
    // Equal states mean exactly one draw was made, whether or not the proc fired.
    EXPECT_EQ(Utility::getBattleRandomState(), twin.getState());
    EXPECT_EQ(global.getState(), 99u);
  }
  // An ability that does not exist fails after the draw: the draw is still gone.
  proc.data.abilityId = "nothing";
  // A certain chance leaves the missing ability as the reason for the result 0.
  proc.data.chance = AbilityFormula("1.0");
  Utility::setBattleRandomState(3);
  RandomGenerator twin(3);
  twin.nextFloat();
  EXPECT_EQ(trigger(enemy), 0);
  EXPECT_EQ(Utility::getBattleRandomState(), twin.getState());
  // A chance of 0 never casts.
  proc.data.abilityId = "A";
  // With the ability valid again, the chance alone is what stops this cast.
  proc.data.chance = AbilityFormula("0");
  EXPECT_EQ(trigger(enemy), 0);
}

TEST_F(ProcTest, DeadUnitsConditionsRelationsAndRangesStopTheCast) {
  proc.data.onEnemy = true;
  AbilityData& cast = levelStores().abilities[0];
  struct Row {
    const char* name;
    std::function<void()> arrange;
    // Used both as the proc's trigger and as the event's kind, so the two agree in each row and a
    // refusal has another cause.
    int trigger;
    bool casts;
  };
  // The rows pin down several exceptions. A dead holder may still cast on trigger 3, an empty
  // condition lets the cast through while an explicit 0 refuses it, and a range of 0 skips the
  // test of range and sight.
  const Row rows[] = {
      {"a dead target", [this] { enemy->changeState(0); }, 0, false},
      {"a dead caster", [this] { holder->changeState(0); }, 0, false},
      {"a dead caster on the death trigger", [this] { holder->changeState(0); }, 3, true},
      {"a condition that refuses", [&cast] { cast.targetCondition = AbilityFormula("0.0"); }, 0, false},
      {"a missing condition, stored as 0", [&cast] { cast.targetCondition = AbilityFormula(""); }, 0, true},
      {"a relation the ability does not take", [&cast] { cast.targetRelation = 0; }, 0, false},
      {"targeting type 0", [&cast] { cast.targetingType = 0; }, 0, false},
      {"targeting type 5", [&cast] { cast.targetingType = 5; }, 0, false},
      {"in range and sight", [&cast] { cast.targetingType = 1, cast.range = AbilityFormula("2"); }, 0, true},
      {"out of range or sight",
       [this, &cast] { cast.targetingType = 6, cast.range = AbilityFormula("2"), services.inSight = false; }, 0,
       false},
      {"range 0 is not tested", [this, &cast] { cast.targetingType = 7, services.inSight = false; }, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    proc.data.trigger = row.trigger;
    // Changes the shared units and ability in place, which is why the end of the loop body puts
    // each of those values back.
    row.arrange();
    CastLog casts(bus);
    trigger(enemy, nullptr, row.trigger);
    EXPECT_EQ(casts.entries.size(), row.casts ? 1u : 0u);
    // Back to the fixture's state.
    holder->changeState(1);
    enemy->changeState(1);
    cast.targetCondition = AbilityFormula("1");
    cast.targetRelation = 2;
    cast.targetingType = 3;
    cast.range = AbilityFormula("0");
    services.inSight = true;
  }
  // Two questions in the whole table: the rows with range 2 asked, the row with range 0 did not.
  EXPECT_EQ(services.effectLog, (Log{"range 2", "range 2"}));
}

TEST_F(ProcTest, AReflectProcCastsTheEventsAbilityAndWarnsWithoutOne) {
  proc.data.onEnemy = true;
  proc.data.reflect = true;
  proc.data.abilityId = "B";
  // Makes the proc's own ability castable, so the 0 below shows that a reflecting proc does not
  // fall back on it.
  levelStores().abilities[1].targetingType = 3;
  CastLog casts(bus);
  const std::string out = gxtest::captureStdout([&] { EXPECT_EQ(trigger(enemy), 0); });
  EXPECT_NE(out.find("[Warning!!!] No ability Id provided on reflect damage proc."), std::string::npos);
  // The same proc succeeds once the event supplies an ability id.
  EXPECT_EQ(proc.tryTrigger(0, holder, enemy, nullptr, nullptr, "A", progress), 3);
  // The cast is the event's "A" and not the proc's "B". The flags are 5 where an ordinary proc has
  // 1, so reflecting adds 4.
  EXPECT_EQ(casts.entries, (Log{"holder A 2 (3,3) 3 5"}));
}

TEST_F(ProcTest, TheTextsNameTheTriggerAndShowTheChanceAsAPercentage) {
  ScopedTexts texts({{"T_GAME_UI_ABILITY_DESC_PROC_WHEN_DIED", "When dying"},
                     {"T_GAME_UI_ABILITY_DESC_PROC_ON_TRIGGER", "Casts {ABILITY_NAME} on the attacker"},
                     {"T_GAME_UI_ABILITY_DESC_PROC_ON_SELF_CHANCE", "{CHANCE}% to cast {ABILITY_NAME}"},
                     {"T_ABILITY_A", "Fire"},
                     {"T_CUSTOM", "Custom text"}});
  levelStores().abilities[0].nameKey = "T_ABILITY_A";
  struct Row {
    int trigger;
    const char* text;
    const char* icon;
  };
  // A key without a text comes back as the key itself, while triggers outside the known ones give
  // empty strings for both the text and the icon.
  for (const Row& row : {Row{3, "When dying", "proc_icon_dead"}, Row{0, "T_GAME_UI_ABILITY_DESC_PROC_WHEN_ATTACKED",
                                                                     "proc_icon_attacked"},
                         Row{2, "T_GAME_UI_ABILITY_DESC_PROC_WHEN_MOVEINRANGE", "proc_icon_sight"},
                         Row{4, "", ""}, Row{-1, "", ""}}) {
    SCOPED_TRACE(row.trigger);
    proc.data.trigger = row.trigger;
    EXPECT_EQ(proc.data.getTriggerText(), row.text);
    EXPECT_EQ(proc.data.getIconName(), row.icon);
  }
  const AbilityData* fire = ability(0);
  // Mode 1 with the chance left alone picks the plain sentence. Mode 0 with a chance below 1 picks
  // the one that states a percentage.
  proc.data.targetMode = 1;
  EXPECT_EQ(proc.data.getDescription(holder, progress, fire), "Casts Fire on the attacker");
  proc.data.targetMode = 0;
  proc.data.chance = AbilityFormula("0.25");
  EXPECT_EQ(proc.data.getDescription(holder, progress, fire), "25% to cast Fire");
  // 0.29 has no exact binary form, and its product with 100 can land just below 29. Cutting off
  // the fraction there would show 28.
  proc.data.chance = AbilityFormula("0.29");
  EXPECT_EQ(proc.data.getDescription(holder, progress, fire), "29% to cast Fire");
  // A description key of its own takes precedence over the sentence built from mode and chance.
  proc.data.descriptionKey = "T_CUSTOM";
  EXPECT_EQ(proc.data.getDescription(holder, progress, fire), "Custom text");
}

}  // namespace
}  // namespace vorrak::test
