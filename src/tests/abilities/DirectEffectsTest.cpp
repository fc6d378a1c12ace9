/*
 * Invokes single effects on a few units and checks what they change, what they report for each
 * target and what they predict. Most tests build an effect, pass it a list of units with their
 * critical flags, and read the units and the shared results log afterwards. The log holds a unit's
 * name with 0 for success or a code for why the effect did not apply, and it must be cleared
 * between invocations that are checked apart. Predictions work on a copy of the resources and must
 * leave the units as they are. The last two tests cover description texts and icons.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "abilities/DirectEffectSupport.h"
#include "battle/GameMessages.h"
#include "battle/Utility.h"
#include "battle/ai/AiBenefit.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/BuffEffectData.h"
#include "sprite_nodes/GxSprite.h"
#include "units/EmpathyComponent.h"
#include "units/EmpathyMessage.h"

namespace vorrak::test {
namespace {

/// Mana is the resource these tests hurt and heal where the amount matters: it has no variance.
constexpr int kMana = 2;

// The static builders set just the fields the tests depend on, and the relation picks the side
// that is hit: 0 for friends, 1 for enemies, 2 for both. In the results log, 1 stands for a
// missing critical hit, 2 for the wrong side, 4 for a unit that takes no damage and 8 for a missed
// roll.
class DirectEffectsTest : public EffectTest {
 protected:
  static std::unique_ptr<DamageEffect> damage(int kind, const std::string& amount, int relation = 1) {
    auto effect = makeEffect<DamageEffect>(relation);
    effect->resourceKind = kind;
    effect->damageType = 0;
    effect->amount.setExpression(amount);
    return effect;
  }
  static std::unique_ptr<RegenerateEffect> regenerate(int kind, const std::string& amount) {
    auto effect = makeEffect<RegenerateEffect>(0);
    effect->resourceKind = kind;
    effect->amount.setExpression(amount);
    return effect;
  }
  /// Buffs in the stores, each for 3 turns with one stat effect on anyone: "rage", "fear" and
  /// "dread" of category 1, "ward" of category 2.
  void addBuffs() {
    auto& buffs = levelStores().buffs;
    // Replaces the whole buff table, so it has to run before any buff is put on a unit.
    buffs = std::vector<BuffData>(4);
    const char* ids[] = {"rage", "fear", "ward", "dread"};
    const int categories[] = {1, 1, 2, 1};
    for (size_t i = 0; i < buffs.size(); ++i) {
      buffs[i].id = ids[i];
      buffs[i].category = categories[i];
      buffs[i].duration = 3;
      auto stat = makeEffect<ModifyStatEffect>(2);
      stat->statId = 6;
      stat->value.setExpression("1");
      buffs[i].effects.push_back(std::move(stat));
    }
  }
  // Keeps the order of the unit's buff list, which runs from the oldest to the newest.
  static std::vector<std::string> buffIds(Unit* unit) {
    std::vector<std::string> ids;
    for (const BuffEntry& entry : unit->getBuffs()) ids.push_back(entry.buff->id);
    return ids;
  }
};

TEST_F(DirectEffectsTest, DamageTruncatesItsFormulaAndSparesTheImmune) {
  levelStores().units[0].resistances = {{5, 7}};
  struct Case {
    const char* amount;
    int type;
    int left;
    unsigned int fails;
  };
  // The amount loses its fraction: 7.9 takes 7 from 10 mana and leaves 3. -0.5 becomes 0, where
  // rounding down would have made it -1. The third case meets the resistance to type 5, so the
  // mana stays at 10 and the reason is logged.
  for (const Case& c : {Case{"7.9", 0, 3, 0}, Case{"-0.5", 0, 10, 0}, Case{"4", 5, 10, Effect::Immune}}) {
    SCOPED_TRACE(c.amount);
    // Mana and log are reset so that each case starts from 10 mana and an empty log.
    enemy->setResource(kMana, 10, nullptr);
    results.clear();
    auto effect = damage(kMana, c.amount);
    effect->damageType = c.type;
    effect->invoke(caster, targetsOf({{enemy, 0}}));
    EXPECT_EQ(c.left, enemy->getMana());
    EXPECT_EQ(Log{"enemy " + std::to_string(c.fails)}, results);
  }
  // A damage factor of 0 for the type makes immune as well.
  levelStores().units[0].damageTypeFactors = {{3, 0}};
  // Damage type 0 has no factor of its own in the table, so it still hurts; only type 3 is shut
  // out by the factor of 0.
  EXPECT_FALSE(damage(0, "1")->isImmune(enemy));
  auto frost = damage(0, "1");
  frost->damageType = 3;
  EXPECT_TRUE(frost->isImmune(enemy));
}

// Each hit draws its variance from the game's generator in target order; a critical entry
// makes the hit critical.
TEST_F(DirectEffectsTest, DamageOnHealthVariesAndHitsCriticallyOnTheGamesGenerator) {
  // Fixes the state of the game's generator, so that the replay below can start from the same one.
  Utility::setBattleRandomState(11);
  auto effect = damage(0, "20");
  effect->invoke(caster, targetsOf({{enemy, 1}, {other, 0}}));
  RandomGenerator replay(11);
  // The hit roll is drawn even though the hit is certain, and it comes before the variance. The
  // replay has to make its draws in this order, roll and variance for the first target and then
  // for the second, or the later values would not match.
  replay.nextFloat();  // the enemy's hit roll
  DamageRecord critical = plainRecord(0, 20.0f, 20.0f);
  // The flag must be set before the variance is applied, as that step works out the final amount
  // from the record.
  critical.flags = DamageRecord::kCritical;
  applyValueRandomness(critical, &replay);
  replay.nextFloat();  // the other's hit roll
  DamageRecord plain = plainRecord(0, 20.0f, 20.0f);
  applyValueRandomness(plain, &replay);
  EXPECT_EQ(40 - static_cast<int>(critical.amount), enemy->getHealth());
  EXPECT_EQ(40 - static_cast<int>(plain.amount), other->getHealth());
  // Equal states show that the effect drew exactly as often as the replay, with no hidden extra
  // draw.
  EXPECT_EQ(replay.getState(), Utility::getBattleRandomState());
  EXPECT_EQ((Log{"enemy 0", "other 0"}), results);
}

TEST_F(DirectEffectsTest, APreviewOfDamageHasNoVarianceAndHalvesFriendlyFire) {
  auto effect = damage(0, "7");
  Effect::ResourceMap resources = enemy->getResourceMap();
  // The target list can be empty, because the unit whose resources are predicted is passed on its
  // own. The 7 damage is taken in full: 40 - 7 = 33.
  effect->predictResources(resources, enemy, caster, targetsOf({}));
  EXPECT_EQ(33, resources[0]);
  resources = ally->getResourceMap();
  effect->predictResources(resources, ally, caster, targetsOf({}));
  EXPECT_EQ(40, resources[0]) << "the wrong side is not hit";
  setFriendlyFire(true);
  effect->predictResources(resources, ally, caster, targetsOf({}));
  // Half of 7 is 3.5, which is truncated to 3, so 37 is left. The map still held 40, as the
  // prediction before had changed nothing.
  EXPECT_EQ(37, resources[0]);
  EXPECT_EQ(40, ally->getHealth());
  EXPECT_TRUE(results.empty());
}

TEST_F(DirectEffectsTest, ADrainHealsTheCasterOnceByTheTruncatedSumAfterTheLastTarget) {
  // Only units of definition 2 resist damage type 4, so the shielded unit adds nothing to the sum
  // while the other two are drained.
  levelStores().units[2].resistances = {{4, 7}};
  auto drain = makeEffect<DrainEffect>(1);
  drain->resourceKind = kMana;
  drain->damageType = 4;
  drain->amount.setExpression("4");
  drain->coefficient.setExpression("0.45");
  Unit* shielded = unitOf("south", "shielded", 2);
  // Starting at 1 leaves room for the healing below the maximum of 10, which would otherwise hide
  // the amount.
  caster->setResource(kMana, 1, nullptr);
  // The critical hit deals 6; 4 × 0.45 + 6 × 0.45 = 4.5 heals 4.
  drain->invoke(caster, targetsOf({{enemy, 0}, {shielded, 0}, {other, 1}}));
  EXPECT_EQ(6, enemy->getMana());
  EXPECT_EQ(4, other->getMana());
  // The sum is truncated once, at the end. Truncating each share would give 1 + 2 = 3 from 1.8 and
  // 2.7, and the caster would end at 4 instead of 5.
  EXPECT_EQ(5, caster->getMana());
  // A single entry shows that the caster is healed once and not once for each target.
  EXPECT_EQ((Log{"healed caster by caster 4"}), effectServices.achievements);

  // Cast by a map object, the targets lose mana and nobody heals.
  TestActor object;
  effectServices.achievements.clear();
  drain->invoke(&object, targetsOf({{enemy, 0}}));
  // The enemy was left with 6 by the first drain and loses 4 more.
  EXPECT_EQ(2, enemy->getMana());
  EXPECT_TRUE(effectServices.achievements.empty());
}

TEST_F(DirectEffectsTest, RegenerationHealsAndItsPreviewIsNotHeldToTheMaximum) {
  auto effect = regenerate(kMana, "4");
  ally->setResource(kMana, 3, nullptr);
  // The enemy is on the wrong side for a friendly effect, so it is skipped and logged with 2,
  // while the ally goes from 3 to 7.
  effect->invoke(caster, targetsOf({{ally, 0}, {enemy, 0}}));
  EXPECT_EQ(7, ally->getMana());
  EXPECT_EQ((Log{"ally 0", "enemy 2"}), results);
  EXPECT_EQ((Log{"healed ally by caster 4"}), effectServices.achievements);
  Effect::ResourceMap resources = ally->getResourceMap();
  effect->predictResources(resources, ally, caster, targetsOf({}));
  // 7 + 4 = 11 lies above the knights' maximum of 10, so whoever uses the prediction has to expect
  // values beyond the maximum.
  EXPECT_EQ(11, resources[kMana]);
}

TEST_F(DirectEffectsTest, AnInstantKillSparesUnitsThatTakeNoDamage) {
  auto kill = makeEffect<InstantKillEffect>(1);
  Unit* stone = unitOf("south", "stone");
  // With stat 8 at 0 the unit takes no damage, and the kill respects that although it has no
  // amount of its own.
  stone->setStat(8, 0.0f);
  kill->invoke(caster, targetsOf({{enemy, 0}, {stone, 0}}));
  EXPECT_FALSE(enemy->isAlive());
  EXPECT_TRUE(stone->isAlive());
  EXPECT_EQ((Log{"enemy 0", "stone 4"}), results);
  Effect::ResourceMap resources = other->getResourceMap();
  kill->predictResources(resources, other, caster, targetsOf({}));
  // The prediction takes all the health away, whatever was left.
  EXPECT_EQ(0, resources[0]);
}

TEST_F(DirectEffectsTest, SuicideKillsTheCasterWhateverTheTargets) {
  auto suicide = makeEffect<SuicideEffect>(1);
  Effect::ResourceMap resources = enemy->getResourceMap();
  suicide->predictResources(resources, enemy, caster, targetsOf({}));
  // Only the caster pays, so the prediction for another unit leaves its 40 health untouched.
  EXPECT_EQ(40, resources[0]);
  resources = caster->getResourceMap();
  suicide->predictResources(resources, caster, caster, targetsOf({}));
  EXPECT_EQ(0, resources[0]);
  // The benefit is negative, since dying is a cost, and it is worked out without any target.
  EXPECT_FLOAT_EQ(-4.0f, suicide->computeBenefit(caster, targetsOf({})));
  suicide->invoke(caster, targetsOf({}));
  EXPECT_FALSE(caster->isAlive());
  // The effect handles no target, so nothing is logged even though the caster died.
  EXPECT_TRUE(results.empty());
}

TEST_F(DirectEffectsTest, ReviveBringsBackTheDeadOfEitherSideWithOneHealth) {
  auto revive = makeEffect<ReviveEffect>(0);
  // Bringing health to 0 is what kills a unit here; the check below makes sure of it before the
  // revival is tested.
  enemy->setResource(0, 0, nullptr);
  ally->setResource(0, 0, nullptr);
  ASSERT_FALSE(enemy->isAlive());
  // The side only matters for the living: the dead enemy comes back although the effect is a
  // friendly one, while the living one is turned away with 2.
  revive->invoke(caster, targetsOf({{enemy, 0}, {other, 0}, {ally, 0}}));
  EXPECT_TRUE(enemy->isAlive());
  EXPECT_EQ(1, enemy->getHealth());
  EXPECT_TRUE(ally->isAlive());
  EXPECT_EQ((Log{"enemy 0", "other 2", "ally 0"}), results);

  // A missed roll or a missing critical hit keeps the dead dead.
  other->setResource(0, 0, nullptr);
  auto unlucky = makeEffect<ReviveEffect>(0, "0");
  auto critical = makeEffect<ReviveEffect>(0);
  // This makes the effect wait for a critical hit, and the entry below carries the flag 0, so it
  // fails with 1. The other effect has a hit chance of 0 and fails with 8.
  critical->applyCondition = 1;
  results.clear();
  unlucky->invoke(caster, targetsOf({{other, 0}}));
  critical->invoke(caster, targetsOf({{other, 0}}));
  EXPECT_FALSE(other->isAlive());
  EXPECT_EQ((Log{"other 8", "other 1"}), results);
}

TEST_F(DirectEffectsTest, ATauntTurnsTheTargetsMindToTheCaster) {
  EmpathyComponent* mind = EmpathyComponent::create(enemy);
  enemy->addComponent(mind);
  // Gives the enemy a grudge of 20 against the ally. The taunt builds on it, so this has to come
  // first.
  const EmpathyMessage hurt(kMsgEmpathy, ally, enemy, EmpathyMessage::kDamage, false, 20.0f);
  GameEventDispatcher::getInstance()->dispatch(&hurt);
  auto taunt = makeEffect<TauntEffect>(1);
  taunt->tauntKind = 0;
  taunt->amount.setExpression("1.5");
  taunt->invoke(caster, targetsOf({{enemy, 0}, {other, 0}}));
  // 20 × 1.5 = 30, which puts the caster above the ally in the enemy's mind.
  EXPECT_FLOAT_EQ(30.0f, mind->getTable().at(caster->getActorId()).hostility);
  EXPECT_TRUE(mind->isLivingAggressor(caster));
  // The other unit was given no mind in this test, yet the taunt still counts as applied to it.
  EXPECT_EQ((Log{"enemy 0", "other 0"}), results);
  results.clear();
  TestActor object;
  // A map object can't be the one a mind turns to, so the taunt stops before it logs any result.
  taunt->invoke(&object, targetsOf({{enemy, 0}}));
  EXPECT_TRUE(results.empty());
  EXPECT_FLOAT_EQ(1000.0f, taunt->computeBenefit(caster, targetsOf({})));
}

TEST_F(DirectEffectsTest, AddBuffPutsOnTheBuffsThatExist) {
  addBuffs();
  auto add = makeEffect<AddBuffEffect>(2);
  add->buffIds = {"rage", "nothing", "ward"};
  add->invoke(caster, targetsOf({{enemy, 0}}));
  // The unknown id in the middle is skipped without stopping the ones after it.
  EXPECT_EQ((std::vector<std::string>{"rage", "ward"}), buffIds(enemy));
  auto none = makeEffect<AddBuffEffect>(2);
  none->buffIds = {"nothing"};
  none->invoke(caster, targetsOf({{ally, 0}}));
  EXPECT_TRUE(ally->getBuffs().empty());
  // An effect whose buffs are all unknown has nothing to resist and nothing to gain, so it reports
  // no immunity and a benefit of 0.
  EXPECT_FALSE(none->isImmune(ally));
  EXPECT_EQ(0.0f, none->computeBenefit(caster, targetsOf({{ally, 0}})));
}

TEST_F(DirectEffectsTest, RemoveBuffTakesTheNewestOfItsCategory) {
  addBuffs();
  struct Case {
    const char* count;
    std::vector<std::string> left;
  };
  // The category holds rage, fear and dread, from oldest to newest. A count of 1 takes dread; 2
  // takes dread and fear, stepping over ward, which is of another category; 0 means no limit and
  // takes all three.
  for (const Case& c : {Case{"0", {"ward"}}, Case{"2", {"rage", "ward"}}, Case{"1", {"rage", "fear", "ward"}}}) {
    SCOPED_TRACE(c.count);
    // A new unit for each case, so no buffs are left over from the case before.
    Unit* target = unitOf("south", std::string("target") + c.count);
    auto add = makeEffect<AddBuffEffect>(2);
    add->buffIds = {"rage", "fear", "ward", "dread"};
    add->invoke(caster, targetsOf({{target, 0}}));
    auto remove = makeEffect<RemoveBuffEffect>(2);
    remove->buffCategory = 1;
    remove->count.setExpression(c.count);
    remove->invoke(caster, targetsOf({{target, 0}}));
    EXPECT_EQ(c.left, buffIds(target));
  }
}

TEST_F(DirectEffectsTest, VisualsAndSoundsPlayAtTheTargetsWithoutChangingTheGame) {
  Log tasks;
  TaskRecorder::attach(enemy, &tasks, {OBJECT_TASK_SHOW_EFFECT});
  auto visual = makeEffect<VisualEffectEffect>(1);
  visual->visualEffectId = 44;
  visual->invoke(caster, targetsOf({{enemy, 0}, {ally, 0}}));
  // A single task shows that the effect was played on the enemy and not on the ally, who is on the
  // wrong side.
  EXPECT_EQ(Log{"task 126 44 0"}, tasks);

  struct SoundLog : IGameEventReceiver {
    void handleEvent(const Message& message) override {
      const auto* sound = dynamic_cast<const MapObjectSoundMessage*>(&message);
      if (sound) heard.push_back(sound->getSoundPool() + " " + sound->getSoundName());
    }
    Log heard;
  } sounds;
  // The receiver lives on the stack and the dispatcher keeps its pointer, so it must be removed
  // before the test returns.
  GameEventDispatcher::getInstance()->addReceiver(&sounds, kMsgMapObjectSound, 0);
  auto audio = makeEffect<AudioEffectEffect>(1);
  audio->soundName = "howl_1, howl_2";
  audio->invoke(caster, targetsOf({{enemy, 0}}));
  GameEventDispatcher::getInstance()->removeReceiver(&sounds);
  // The list of sounds is passed on whole; the effect does not choose one of them.
  EXPECT_EQ(Log{"objectfx howl_1, howl_2"}, sounds.heard);
  // Effects that answer false here change only what is seen and heard.
  EXPECT_FALSE(visual->affectsGameState());
  EXPECT_FALSE(audio->affectsGameState());
  EXPECT_EQ(0.0f, audio->computeBenefit(caster, targetsOf({{enemy, 0}})));
}

TEST_F(DirectEffectsTest, EffectsWithoutADescriptionKeyDescribeThemselves) {
  const std::map<std::string, std::string> texts = {
      {"T_GAME_ABILITY_DAMAGE", "{DMG} {DMG_TYPE} damage"},
      {"T_GAME_ABILITY_DAMAGETYPE", "{DMG} {TYPE}"},
      {"T_GAME_ABILITY_DAMAGE_BUFF", "{DMG} {TYPE} for {TURNS}"},
      {"T_GAME_ABILITY_DRAINTYPE", "drain {DMG} {TYPE} at {COEFFICIENT}%"},
      {"T_GAME_ABILITY_DRAIN_BUFF", "drain {DMG} for {TURNS}"},
      {"T_GAME_ABILITY_HEAL", "heal {HEAL}"},
      {"T_GAME_ABILITY_HEAL_BUFF", "heal {HEAL} for {TURNS}"},
      {"T_GAME_ABILITY_REGENERATE", "{HEAL} {TYPE}"},
      {"T_GAME_ABILITY_REGENERATIONTYPE", "{HEAL} {TYPE} each turn"},
      {"T_GAME_ABILITY_SUICIDE_EFFECT", "dies"},
      {"T_GAME_DAMAGE_FIRE", "fire"},
      {"T_GAME_RESOURCE_HEALTH", "health"},
      {"T_GAME_RESOURCE_AP", "AP"},
      {"T_GAME_RESOURCE_MANA", "mana"},
      {"T_OWN", "own text {2|percent}"}};
  // The texts go into the shared table and are erased at the end. The checks in between don't stop
  // the test on failure, so the clean-up is still reached.
  for (const auto& text : texts) getTextTable()[text.first] = text.second;
  BuffData buff;
  buff.duration = 3;
  auto fire = damage(0, "10");
  fire->damageType = 2;
  auto apDamage = damage(1, "3");
  auto drainAp = makeEffect<DrainEffect>(1);
  drainAp->resourceKind = 1;
  drainAp->amount.setExpression("2");
  drainAp->coefficient.setExpression("0.5");
  // Its coefficient is left unset, which its description then shows as 0%.
  auto drainMana = makeEffect<DrainEffect>(1);
  drainMana->resourceKind = kMana;
  drainMana->amount.setExpression("2");
  auto heal = regenerate(0, "10");
  auto manaGain = regenerate(kMana, "10");
  auto own = damage(0, "10");
  own->descriptionKey = "T_OWN";
  auto revive = makeEffect<ReviveEffect>(0);
  auto suicide = makeEffect<SuicideEffect>(0);
  suicide->descriptionKey = "T_OWN";
  const AbilityProgress progress("A");
  struct Case {
    const Effect* effect;
    const BuffData* buff;
    const char* text;
  };
  // The buff picks the wording. Fire damage names its damage type alone but the turns inside a
  // buff; an AP drain also switches to turns, while a mana drain keeps its typed text. A revival
  // reads as healing of 0. The own key wins for damage, where {2|percent} becomes 200%, but
  // suicide ignores its key and says "dies".
  const Case cases[] = {
      {fire.get(), nullptr, "8 - 11 fire damage"}, {apDamage.get(), nullptr, "2 - 3 AP"},
      {fire.get(), &buff, "8 - 11 health for 3"},  {drainAp.get(), nullptr, "drain 1 - 2 AP at 50%"},
      {drainAp.get(), &buff, "drain 1 - 2 for 3"}, {drainMana.get(), &buff, "drain 1 - 2 mana at 0%"},
      {heal.get(), nullptr, "heal 9 - 11"},        {heal.get(), &buff, "heal 9 - 11 for 3"},
      {manaGain.get(), nullptr, "9 - 11 mana"},    {manaGain.get(), &buff, "9 - 11 mana each turn"},
      {revive.get(), nullptr, "heal 0 - 0"},       {suicide.get(), nullptr, "dies"},
      {own.get(), nullptr, "own text 200%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.effect->getDescription(caster, progress, c.buff));
  // Healing by one of the caster's passive abilities is per turn.
  EXPECT_EQ("9 - 11 mana each turn", manaGain->getDescription(caster, AbilityProgress("P"), nullptr));
  for (const auto& text : texts) getTextTable().erase(text.first);
}

TEST_F(DirectEffectsTest, IconsNameTheResourceOrTheDamageType) {
  // An icon needs its frame to be loaded, so this list decides which effects below get one and
  // which get null.
  addFrames({"icon_dmg_fire", "icon_dmg_reduce_ap", "icon_dmg_manadrain", "icon_dmg_heal", "icon_dmg_ap",
             "icon_dmg_mana", "icon_dmg_remove_buff"});
  auto fire = damage(0, "1");
  fire->damageType = 2;
  EXPECT_NE(nullptr, fire->createIcon());
  EXPECT_EQ(nullptr, damage(0, "1")->createIcon()) << "physical damage's frame is not loaded";
  // Neither damage to resource 4 nor regeneration of resource 3 has an icon, and they answer null
  // instead of failing.
  EXPECT_EQ(nullptr, damage(4, "1")->createIcon());
  for (int kind : {1, 2}) EXPECT_NE(nullptr, damage(kind, "1")->createIcon()) << kind;
  for (int kind : {0, 1, 2}) EXPECT_NE(nullptr, regenerate(kind, "1")->createIcon()) << kind;
  EXPECT_EQ(nullptr, regenerate(3, "1")->createIcon());
  EXPECT_NE(nullptr, makeEffect<RemoveBuffEffect>(0)->createIcon());
  // No frame of the list is named for a revival, yet it gets an icon, so it must share one of
  // those loaded above.
  EXPECT_NE(nullptr, makeEffect<ReviveEffect>(0)->createIcon());
  EXPECT_EQ(nullptr, makeEffect<TauntEffect>(0)->createIcon());
}

}  // namespace
}  // namespace vorrak::test
