/*
 * Plays ability casts on a small battle map and checks what the units, the message bus and the
 * saved state show afterwards. A test adjusts an ability definition, casts, and then steps the
 * clock, because costs are taken at once while the effects wait until a show of one second has run
 * out. Recorders on the units and listeners on the bus write into text logs, so the order of
 * events can be compared as a list. A channelled cast leaves a record on the caster that later
 * turns count down, that a stun or a death breaks, and that saving and loading carry over.
 */
#include "CastTestSupport.h"
#include "GxTestSupport.h"
#include "abilities/AbilityCastingComponent.h"
#include "abilities/CooldownHandler.h"
#include "battle/PlayerServices.h"
#include "core/ChunkTypes.h"
#include "map/RangeBorder.h"
#include "units/UnitSaveState.h"
#include "units/UnitViewServices.h"

namespace vorrak::test {
namespace {

/// A visual effect of the kind on any unit that is not neutral: the unit gets task 126 (kind).
std::unique_ptr<Effect> markingEffect(int kind) {
  // create returns the base type, so the cast to VisualEffectEffect further down holds only
  // because this kind is asked for here.
  auto effect = Effect::create(Effect::VisualEffect);
  effect->targetRelation = 2;
  // The effect's own chance is certain, so a missing mark points to the ability's hit roll or its
  // targets.
  effect->hitChance = AbilityFormula("1");
  static_cast<VisualEffectEffect&>(*effect).visualEffectId = kind;
  return effect;
}

/// A 6 x 4 map with the red caster at (1, 1) and the blue enemy at (2, 1). Ability 0 costs one
/// action point; its main effect marks its targets with kind 1, its channel effect with kind 2.
/// The log holds what the caster and the enemy are told and what the bus carries.
class AbilityComponentTest : public CastTest {
 protected:
  void SetUp() override {
    CastTest::SetUp();
    makeBattleMap(6, 4);
    caster = spawn(red, 1, 1, "caster");
    enemy = spawn(blue, 2, 1, "enemy");
    component = caster->getAbilityComponent();
    AbilityData& spec = ability(0);
    // Cost key 1 is action points: a caster that starts with 2 has 1 left after one paid cast.
    spec.resourceCosts[1] = AbilityFormula("1");
    spec.castSounds = {"cast"};
    spec.effects.push_back(markingEffect(1));
    spec.channelEffects.push_back(markingEffect(2));
    // Tasks outside this list, such as the 123 that recalculateStats sends, stay out of the log.
    // The exact comparisons in the tests rely on that.
    TaskRecorder::attach(caster, &log,
                         {OBJECT_TASK_ABILITY_APPLIED, OBJECT_TASK_CAST_PREPARED, OBJECT_TASK_CAST_EXECUTED,
                          OBJECT_TASK_CHANNELING_STARTED, OBJECT_TASK_CHANNELING_ENDED,
                          OBJECT_TASK_CHANNELING_CANCELLED, OBJECT_TASK_ABILITY_RANGE});
    // The enemy needs a log of its own: both units are told of an applied cast with the same text,
    // "task 109 0 0", which names no unit.
    TaskRecorder::attach(enemy, &enemyLog, {OBJECT_TASK_ABILITY_APPLIED, OBJECT_TASK_SHOW_EFFECT});
  }

  /// Casts ability 0 at the enemy and lets its show run out.
  void castAtEnemy(uint8_t kind = kCastChosen, int32_t flags = 0) {
    cast(caster, ability(0), {{2, 1}}, kind, flags);
    // The show lasts one second, so 1.1 is past its end and the effects have been applied on
    // return.
    step(1.1);
  }

  Unit* caster = nullptr;
  Unit* enemy = nullptr;
  AbilityComponent* component = nullptr;
  // The caster's recorder and a test's CastMessageLog can both write here. Entries that begin with
  // a number are bus messages, those that begin with "task" are tasks the unit received.
  Log log;
  Log enemyLog;
};

// Follows one chosen cast through its phases. The start message and the payment come at once, the
// show brings only the sound, its end brings the effect, the applied notice and the end message,
// and a later bus update brings the settled message.
TEST_F(AbilityComponentTest, ACastIsResolvedPaidShownAppliedAndAnnouncedInOrder) {
  CastMessageLog messages(
      &log, {kMsgAbilityStarted, kMsgAbilityEnded, kMsgCastSettled, kMsgResourceChanged, kMsgMapObjectSound});
  cast(caster, ability(0), {{2, 1}});
  EXPECT_EQ(log, (Log{"125 caster 1", "72 caster 1 2>1"}));
  // An ASSERT, because the next lines dereference the cast.
  ASSERT_NE(component->getCurrentCast(), nullptr);
  EXPECT_EQ(component->getCurrentCast()->targets.size(), 1u);
  EXPECT_EQ(component->getCurrentCast()->tileTargets.size(), 1u);

  // 0.95 s is just short of the one-second show; the second step brings the total to 1.05 s.
  step(0.95);
  deliverPosted();
  EXPECT_EQ(log.size(), 3u);  // the cast's sound, nothing applied yet
  EXPECT_EQ(log.back(), "184 objectfx cast");
  EXPECT_TRUE(enemyLog.empty());

  step(0.1);
  // The mark comes before the applied notice, so whoever reacts to task 109 finds the effect
  // already in place.
  EXPECT_EQ(enemyLog, (Log{"task 126 1 0", "task 109 0 0"}));
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log[3], "task 109 0 0");
  EXPECT_EQ(log[4], "126 caster 1");
  EXPECT_EQ(component->getCurrentCast(), nullptr);
  bus->update(0);  // 128 is posted for a later frame
  EXPECT_EQ(log.back(), "128 caster 1");
  EXPECT_EQ(abilityServices.log, (Log{"cast finished 1"}));
}

TEST_F(AbilityComponentTest, AMissPaysAndAnnouncesButAppliesNothingAndLastsOneSecond) {
  ability(0).hitChance = AbilityFormula("0");
  auto damage = Effect::create(Effect::Damage);
  damage->targetRelation = 1;
  // The damage is certain to hit by its own chance and would take 10 of the enemy's 40 health, so
  // unchanged health can be put down to the ability's miss.
  damage->hitChance = AbilityFormula("1");
  static_cast<DamageEffect&>(*damage).amount = AbilityFormula("10");
  ability(0).effects.push_back(std::move(damage));
  // An impact animation is set so that the empty animation list at the end shows it was held back.
  ability(0).impactAnimation.skeletonFile = "effects/impact.json";
  Log messages;
  CastMessageLog listener(&messages, {kMsgAbilityEnded});
  cast(caster, ability(0), {{2, 1}});
  // The hit is decided when the cast begins, so the outcome can be read before the show has run.
  EXPECT_EQ(component->getCurrentCast()->isHit, 0);
  EXPECT_EQ(caster->getAP(), 1);
  step(0.95);
  EXPECT_TRUE(messages.empty());
  step(0.1);
  EXPECT_EQ(messages, (Log{"126 caster 1"}));
  EXPECT_EQ(enemy->getHealth(), 40);  // the damage sees the miss
  EXPECT_TRUE(abilityServices.animations.empty());
}

// The free cast has a hit chance of 0 and still marks the enemy, which shows that the roll does
// not count for it. The second half casts normally with a cost the caster cannot meet.
TEST_F(AbilityComponentTest, AProcCastIsFreeAndAlwaysHitsAndUnaffordableCostsAreNotTaken) {
  ability(0).hitChance = AbilityFormula("0");
  castAtEnemy(kCastTriggered, kCastFree);
  EXPECT_EQ(caster->getAP(), 2);
  EXPECT_EQ(enemyLog.front(), "task 126 1 0");

  // 5 action points are more than the 2 available. The component still carries the cast out and
  // deducts nothing, not even a part, so whether a cast is affordable has to be checked before the
  // request is made.
  ability(0).resourceCosts[1] = AbilityFormula("5");
  ability(0).hitChance = AbilityFormula("1");
  enemyLog.clear();
  castAtEnemy();
  EXPECT_EQ(caster->getAP(), 2);
  EXPECT_EQ(enemyLog.front(), "task 126 1 0");
}

// Two channel turns make three casts: the opening one and two re-issued from the stored record.
// The opening cast and turn 1 apply the channel effect (kind 2); the last turn applies the main
// effect (kind 1) and removes the record.
TEST_F(AbilityComponentTest, AChannelledCastAppliesItsChannelEffectsUntilItsLastTurnEndsIt) {
  ability(0).channelTurns = AbilityFormula("2");
  CastMessageLog messages(&log, {kMsgResourceChanged});
  cast(caster, ability(0), {{2, 1}});
  EXPECT_EQ(component->getCurrentCast()->flags, kCastChannelStart);
  step(1.1);
  EXPECT_EQ(enemyLog.front(), "task 126 2 0");
  ASSERT_NE(component->getChannelingInfo(), nullptr);
  EXPECT_EQ(component->getChannelingInfo()->turnsLeft, 2);
  EXPECT_EQ(component->getChannelingInfo()->castKind, kCastChannelTurn);
  // The stored flags include the free one, so the opening cast pays and the re-issued ones do not
  // pay again. That is why turn 1 logs no message 72.
  EXPECT_EQ(component->getChannelingInfo()->flags, kCastChannelStart | kCastFree);
  EXPECT_EQ(log, (Log{"72 caster 1 2>1", "task 111 0 0", "task 109 0 0"}));

  // Turn 1: the player re-issues the stored cast; it is free.
  log.clear();
  enemyLog.clear();
  caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, PlayerServices::get().copyQueuedCast(caster)));
  EXPECT_EQ(component->getChannelingInfo()->turnsLeft, 1);
  step(1.1);
  EXPECT_EQ(log, (Log{"task 112 0 0", "task 113 0 0", "task 109 0 0"}));
  EXPECT_EQ(enemyLog.front(), "task 126 2 0");

  // Turn 2, the last: its end, the main effects, then no action points left.
  log.clear();
  enemyLog.clear();
  caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, PlayerServices::get().copyQueuedCast(caster)));
  EXPECT_EQ(component->getCurrentCast()->flags & kCastLastChannelTurn, kCastLastChannelTurn);
  step(1.1);
  EXPECT_EQ(log, (Log{"task 112 0 0", "task 113 0 0", "task 114 0 0", "72 caster 1 1>0", "task 109 0 0"}));
  EXPECT_EQ(enemyLog.front(), "task 126 1 0");
  EXPECT_EQ(component->getChannelingInfo(), nullptr);
  // The queued cast has to go together with the record; otherwise the next turn would re-issue a
  // channel that has already ended.
  EXPECT_EQ(PlayerServices::get().copyQueuedCast(caster), nullptr);
}

// Without channel effects the opening cast has nothing to apply and shows the impact area instead:
// task 26 with 1 switches the preview on, with 0 off again when the show ends. With one channel
// turn the first re-issued cast is already the last, so it carries the last-turn flag and no
// preview flag.
TEST_F(AbilityComponentTest, AChannelWithoutChannelEffectsPreviewsItsImpactUntilItsLastTurn) {
  AbilityData& spec = ability(0);
  spec.channelTurns = AbilityFormula("1");
  spec.channelEffects.clear();
  cast(caster, spec, {{2, 1}});
  EXPECT_EQ(component->getCurrentCast()->flags, kCastChannelStart | kCastImpactPreview);
  step(1.1);
  // The payment does not appear here, because this test has no CastMessageLog writing resource
  // messages into the log.
  EXPECT_EQ(log, (Log{"task 26 1 0", "task 111 0 0", "task 26 0 0", "task 109 0 0"}));
  EXPECT_TRUE(enemyLog.front() == "task 109 0 0");  // nothing applied yet

  log.clear();
  caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, PlayerServices::get().copyQueuedCast(caster)));
  EXPECT_EQ(component->getCurrentCast()->flags & (kCastImpactPreview | kCastLastChannelTurn), kCastLastChannelTurn);
  step(1.1);
  EXPECT_EQ(log.front(), "task 112 0 0");
  EXPECT_EQ(std::count(log.begin(), log.end(), "task 26 1 0"), 0);
}

TEST_F(AbilityComponentTest, BreakingTheChannelTakesItsRecordOnlyWhenTheUnitCannotAct) {
  ability(0).channelTurns = AbilityFormula("3");
  castAtEnemy();
  Log messages;
  CastMessageLog listener(&messages, {kMsgAbilityCast});
  log.clear();
  // The unit's flags have not changed, so this task only makes the component look again. A notice
  // of changed state is not enough to break a channel.
  caster->executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, caster));
  EXPECT_NE(component->getChannelingInfo(), nullptr);  // it can still act

  caster->setBaseStateFlags(1u << Unit::kStunned);
  caster->recalculateStats();  // announces the new state with task 123
  EXPECT_EQ(component->getChannelingInfo(), nullptr);
  EXPECT_EQ(log, (Log{"task 115 0 0"}));
  EXPECT_EQ(messages, (Log{"127 caster"}));

  // A death breaks it too; without a channel there is nothing to break.
  caster->setBaseStateFlags(0);
  caster->recalculateStats();
  castAtEnemy();
  log.clear();
  caster->executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  // The first death has already removed the record, so the repeated one must not send the cancel
  // task 115 again.
  caster->executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  EXPECT_EQ(log, (Log{"task 115 0 0"}));
}

TEST_F(AbilityComponentTest, TheChannelRecordIsSavedAsChunk45AndDamagedOrUnknownRecordsAreDropped) {
  ability(0).channelTurns = AbilityFormula("3");
  castAtEnemy();
  // The component adds its record as a child of the state's component chunk, so that chunk has to
  // exist before the save task is sent.
  auto saveOf = [](Unit* unit) {
    auto state = std::make_unique<UnitSaveState>();
    state->componentChunk = gx::gxShared(DataChunk::create(kComponentStatesChunk, 0));
    unit->executeTask(UnitStorageTaskData(OBJECT_TASK_SAVE, state.get()));
    return state;
  };
  const auto saved = saveOf(caster);
  // Points into the chunk tree that saved holds, so it is usable only while saved lives.
  DataChunk* record = saved->componentChunk->getChild(kAbilityCastChunk);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(UnitViewServices::get().holdsChannelRecord(saved.get()));
  EXPECT_EQ(UnitViewServices::get().getCastAbility(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, request(ability(0), {}))),
            &ability(0));
  EXPECT_EQ(record->getVersion(), 0);
  EXPECT_EQ(record->getChildCount(), 0u);

  Unit* other = spawn(red, 4, 2, "other");
  AbilityComponent* restored = other->getAbilityComponent();
  other->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, saved.get()));
  ASSERT_NE(restored->getChannelingInfo(), nullptr);
  EXPECT_EQ(restored->getChannelingInfo()->turnsLeft, 3);
  EXPECT_EQ(restored->getChannelingInfo()->castKind, kCastChannelTurn);
  EXPECT_EQ(restored->getChannelingInfo()->ability, &ability(0));
  // The target is kept as a map position: the restored unit stands at (4, 2), yet the tile is
  // still (2, 1).
  EXPECT_EQ(restored->getChannelingInfo()->targetTiles, (AbilityCastingInfo::TileSet{{2, 1}}));
  // Saving the restored channel must give the same bytes again, so a load neither loses nor alters
  // what was written.
  EXPECT_EQ(saveOf(other)->componentChunk->getChild(kAbilityCastChunk)->getPayload(), record->getPayload());

  struct Case {
    const char* name;
    std::string payload;
    const char* line;
  };
  AbilityChannelingInfo unknown;
  // This record is written by the regular writer, so its layout is sound and only the id "gone",
  // which no definition has, makes it fail.
  unknown.progress = AbilityProgress("gone");
  unknown.turnsLeft = 2;
  DataChunk* unknownChunk = DataChunk::create(kAbilityCastChunk, 0);
  unknown.write(*unknownChunk->getOutputStream());
  // Two bytes cut from the end leave the turns incomplete. The second case keeps the first 15
  // bytes and then claims far more tiles than the payload could hold, which the reader has to
  // refuse before reading them.
  const Case cases[] = {
      {"cut short", record->getPayload().substr(0, record->getPayload().size() - 2), "ends before its turns"},
      {"a tile count beyond the payload", record->getPayload().substr(0, 15) + std::string("\x7f\xff\xff\xff", 4),
       "is damaged"},
      {"an ability the table lacks", unknownChunk->getPayload(), "names no ability"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitSaveState state;
    state.componentChunk = gx::gxShared(DataChunk::create(kComponentStatesChunk, 0));
    DataChunk* damaged = DataChunk::create(kAbilityCastChunk, 0);
    damaged->setPayload(c.payload);
    state.componentChunk->addChild(damaged);
    // A good record is loaded before each broken one, so the null channel afterwards shows that
    // the failed load dropped it, not that the unit never had one.
    other->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, saved.get()));
    const std::string out =
        gxtest::captureStdout([&] { other->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, &state)); });
    EXPECT_EQ(gxtest::countOf(out, "\n"), 1) << out;
    EXPECT_EQ(gxtest::countOf(out, c.line), 1) << out;
    EXPECT_EQ(restored->getChannelingInfo(), nullptr);
  }
  // A unit saved without a channel has none after loading.
  other->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, saved.get()));
  UnitSaveState empty;
  empty.componentChunk = gx::gxShared(DataChunk::create(kComponentStatesChunk, 0));
  other->executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, &empty));
  EXPECT_EQ(restored->getChannelingInfo(), nullptr);
}

// The second cast at 0.5 s makes the first one apply its effect and end at once, before the new
// start message. The second then gets a full second of its own: 0.8 s into it the first one's
// planned end has passed without a message, and at 1.1 s it ends itself.
TEST_F(AbilityComponentTest, ANewCastFinishesTheOneShowingFirst) {
  Log messages;
  CastMessageLog listener(&messages, {kMsgAbilityStarted, kMsgAbilityEnded});
  cast(caster, ability(0), {{2, 1}});
  step(0.5);
  cast(caster, ability(0), {{2, 1}}, kCastTriggered, kCastFree);
  EXPECT_EQ(messages, (Log{"125 caster 1", "126 caster 1", "125 caster 3"}));
  EXPECT_EQ(enemyLog.front(), "task 126 1 0");
  // The first cast's finish does not end the second one early.
  step(0.8);
  EXPECT_EQ(messages.size(), 3u);
  step(0.3);
  EXPECT_EQ(messages.back(), "126 caster 3");
}

TEST_F(AbilityComponentTest, FinishingNowAppliesTheCastAndDropsItsFirstHitNotice) {
  AbilityData& spec = ability(0);
  spec.impactAnimation.skeletonFile = "effects/impact.json";
  spec.impactAnimation.placement = 1;  // on the first unit, noticed at 0.5 s
  Log messages;
  CastMessageLog listener(&messages, {kMsgAbilityEnded});
  // A second recorder on the same log, since the one from SetUp does not listen for task 110.
  TaskRecorder::attach(enemy, &enemyLog, {OBJECT_TASK_ABILITY_TARGETED});
  cast(caster, spec, {{2, 1}});
  // The cast is applied and ended within this call, at 0 s. The hit notice planned for 0.5 s has
  // to be dropped with the show: the 1.5 s step below passes both its time and the regular end,
  // and neither may log anything.
  caster->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  EXPECT_EQ(messages, (Log{"126 caster 1"}));
  step(1.5);
  EXPECT_EQ(std::count(enemyLog.begin(), enemyLog.end(), "task 110 0 0"), 0);
  EXPECT_EQ(messages.size(), 1u);
  caster->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));  // idle: nothing more
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AbilityComponentTest, RequestsWithoutDefinitionOrOfAKindNotExecutedChangeNothing) {
  Log messages;
  CastMessageLog listener(&messages, {kMsgAbilityStarted});
  struct Case {
    std::shared_ptr<AbilityCastingInfo> request;
    const char* line;
  };
  auto unknown = std::make_shared<AbilityCastingInfo>(nullptr, AbilityProgress("gone"));
  // A valid kind leaves the missing definition as the one reason to refuse this request.
  unknown->castKind = kCastChosen;
  // An empty text means that the output is not checked: the periodic kind is only required to
  // start no cast.
  const Case cases[] = {
      {unknown, "Ability cast of 'gone' has no definition; ignored"},
      {request(ability(0), {{2, 1}}, kCastQuery), "Abiltiy cast has illegal or no type: 0x00"},
      {request(ability(0), {{2, 1}}, 7), "Abiltiy cast has illegal or no type: 0x07"},
      {request(ability(0), {{2, 1}}, kCastPeriodic), ""},
      {request(ability(0), {{2, 1}}, kCastChannelTurn), "without a channel record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string out =
        gxtest::captureStdout([&] { caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, c.request)); });
    if (*c.line) EXPECT_EQ(gxtest::countOf(out, c.line), 1) << out;
    EXPECT_EQ(component->getCurrentCast(), nullptr);
  }
  EXPECT_TRUE(messages.empty());
  // Requests are refused before anything is paid, so both action points are still there.
  EXPECT_EQ(caster->getAP(), 2);
}

TEST_F(AbilityComponentTest, TheImpactPreviewGoesToTheMapsCastingInput) {
  AbilityData& nova = ability(1);
  nova.targetingType = 3;
  nova.targetRelation = 2;
  nova.radius = AbilityFormula("1");
  AbilityCastingComponent* input = AbilityCastingComponent::create(map, 0, nullptr, 10, false, true);
  // The caster is handed no pointer to the input, so the input has to be a component of the map
  // for the outline to reach it.
  map->addComponent(input);
  caster->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_CHOSEN, request(nova, {})));
  ASSERT_NE(input->getPreviewOutline(), nullptr);
  EXPECT_EQ(input->getPreviewOutline()->getParent(), map);
  // The six neighbours of the caster make one ring around its own tile.
  EXPECT_EQ(input->getPreviewOutline()->getLoops().size(), 2u);
  caster->executeTask(TaskData(OBJECT_TASK_ABILITY_DROPPED));
  EXPECT_EQ(input->getPreviewOutline(), nullptr);
}

// Three decrements take the 2 to 1, then to 0, where it stays. The -1 is not counted down and goes
// only with clear. Two blank definitions keep separate counts.
TEST(CooldownHandlerTest, CooldownsCountDownToZeroAndStayThere) {
  AbilityData first;
  AbilityData second;
  CooldownHandler* cooldowns = CooldownHandler::create();
  // The handler is reference counted; this reference keeps it alive through the test and is given
  // back by the release at the end.
  cooldowns->retain();
  EXPECT_EQ(cooldowns->getCooldown(&first), 0);
  cooldowns->setCooldown(&first, 2);
  cooldowns->setCooldown(&second, -1);
  cooldowns->decrementAll();
  EXPECT_EQ(cooldowns->getCooldown(&first), 1);
  cooldowns->decrementAll();
  cooldowns->decrementAll();
  EXPECT_EQ(cooldowns->getCooldown(&first), 0);
  EXPECT_EQ(cooldowns->getCooldown(&second), -1);
  cooldowns->clear();
  EXPECT_EQ(cooldowns->getCooldown(&second), 0);
  cooldowns->release();
}

TEST_F(AbilityComponentTest, AUnitSetsItsCooldownWhenItsCastEndsAndCountsItDownAtItsTurn) {
  ASSERT_NE(dynamic_cast<CooldownHandler*>(caster->getCooldownHandler()), nullptr);
  // The unit has to be registered to hear the turn messages that are dispatched below.
  caster->registerForMessages();
  ability(0).cooldown = AbilityFormula("2");
  castAtEnemy(kCastTriggered, kCastFree);  // every kind of cast sets it
  // Despite its name the method gives the number of turns left, not a yes or no.
  EXPECT_EQ(caster->isAbilityOnCooldown(&ability(0)), 2);
  EXPECT_EQ(caster->checkAbilityUsable(&ability(0)), Unit::kSlotDisabled);  // the knight does not list it
  const PlayerMessage turn(kMsgTurnStartPassEnd, 0, 0, red);
  // Only the start pass of the unit's own side counts: red takes 2 to 1, blue changes nothing, the
  // next red gives 0 and one more leaves it at 0.
  bus->dispatch(&turn);
  EXPECT_EQ(caster->isAbilityOnCooldown(&ability(0)), 1);
  const PlayerMessage otherSide(kMsgTurnStartPassEnd, 0, 0, blue);
  bus->dispatch(&otherSide);
  bus->dispatch(&turn);
  bus->dispatch(&turn);
  EXPECT_EQ(caster->isAbilityOnCooldown(&ability(0)), 0);
}

}  // namespace
}  // namespace vorrak::test
