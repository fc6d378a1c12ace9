/*
 * Drives ability visuals against recording services and checks what is shown, where, when and with
 * which sound. Time moves only when a test calls step, so start times compare directly with the
 * delays the component chose. A test either casts ability 0 for real or hands
 * performAbilityVisuals a target info built by hand, which skips targeting. Impacts end up in
 * abilityServices.plays, created animations in abilityServices.animations, and the moments the
 * enemy is told of its hit in notices. These lists keep growing within a test, so a second
 * scenario must clear them or count on from the first.
 */
#include <cmath>

#include "CastTestSupport.h"
#include "base/GxArray.h"
#include "core/HexRange.h"
#include "units/AttackAnimation.h"

namespace vorrak::test {
namespace {

/// Calls a function with each task of one type the object receives.
class TaskProbe : public Component {
 public:
  // Registering the handler is what makes the object pass tasks of this type on; adding the
  // component alone names no type. The closing release gives up the creator's reference, so the
  // object is left to keep the probe alive.
  static void attach(GameObject* object, int type, std::function<void()> heard) {
    auto* probe = new TaskProbe();
    probe->init(object, 0, "probe");
    probe->m_heard = std::move(heard);
    object->addComponent(probe);
    object->registerTaskHandler(type, probe);
    probe->release();
  }
  void handleTask(const TaskData&) override { m_heard(); }

 private:
  std::function<void()> m_heard;
};

/// A 9 x 9 map: the red caster at (1, 4), the blue enemy at (5, 4). Ability 0 is a tile cast of
/// radius 2 on any side whose impact ripples over the covered tiles (spread 1, "hit" of
/// "effects/impact.json", sound "boom"); the times at which the enemy hears of its hit are kept.
class AbilityVisualsTest : public CastTest {
 protected:
  // The base SetUp has to come first, since the map, the units and the recording services build on
  // it. Each test starts from this same ability and changes only the fields it is about. The probe
  // sits on the enemy alone, so a notice sent to the caster does not appear in notices.
  void SetUp() override {
    CastTest::SetUp();
    makeBattleMap(9, 9);
    caster = spawn(red, 1, 4, "caster");
    enemy = spawn(blue, 5, 4, "enemy");
    component = caster->getAbilityComponent();
    AbilityData& spec = ability(0);
    spec.targetingType = 2;
    spec.targetRelation = 2;
    spec.radius = AbilityFormula("2");
    spec.impactAnimation.skeletonFile = "effects/impact.json";
    spec.impactAnimation.animationName = "hit";
    spec.impactAnimation.placement = 2;
    spec.impactAnimation.spread = 1.0f;
    spec.impactSounds = {"boom"};
    TaskProbe::attach(enemy, OBJECT_TASK_ABILITY_TARGETED, [this] { notices.push_back(elapsed); });
  }

  /// When the impact on the tile started, or -1.
  double startOn(const Coordinate& position) const {
    // Returns the first play on the tile, so an older show on the same tile hides a later one
    // unless plays is cleared in between. The time is on the test's running clock, not relative to
    // the show.
    for (const auto& play : abilityServices.plays) {
      if (play.object->getTilePosition() == position) return play.at;
    }
    return -1;
  }
  /// A hitting cast of ability 0 aimed at the tiles, covering `covered`, affecting `affected`.
  std::shared_ptr<AbilityTargetInfo> resolved(AbilityCastingInfo::TileSet aimed, const std::vector<Coordinate>& covered,
                                              const std::vector<Unit*>& affected, int isHit = 1) {
    // Covered tiles and affected units are taken as given and are not checked against the radius
    // or against each other. A test can therefore list a unit without its tile, or cover a tile
    // and leave its unit out.
    auto cast = std::make_shared<AbilityTargetInfo>(AbilityCastingInfo(*request(ability(0), std::move(aimed))), isHit);
    for (const Coordinate& position : covered) cast->tileTargets.push_back({0, tile(position.x, position.y)});
    for (Unit* unit : affected) cast->targets.push_back({0, unit});
    return cast;
  }
  Log soundsAfter(double seconds) {
    Log sounds;
    // The listener lives just for this call, so sounds of earlier steps are not in the result.
    // Posted messages are delivered before returning, otherwise the last sounds of the interval
    // could be missed.
    CastMessageLog listener(&sounds, {kMsgSoundAtCoordinate, kMsgMapObjectSound});
    step(seconds);
    deliverPosted();
    return sounds;
  }

  Unit* caster = nullptr;
  Unit* enemy = nullptr;
  AbilityComponent* component = nullptr;
  std::vector<double> notices;
};

// Three frames at 60 per second, 0.05 s: wide enough for starts that fall on a frame boundary, yet
// far below the 0.5 s between two rings.
constexpr double kFrameSlack = 3.0 / 60;

TEST_F(AbilityVisualsTest, ARippleStartsEachImpactByItsDistanceFromTheCentreAndNoticesItsUnitsThen) {
  Log ended;
  CastMessageLog listener(&ended, {kMsgAbilityEnded});
  cast(caster, ability(0), {{4, 4}});
  step(1.8);
  ASSERT_EQ(abilityServices.plays.size(), 19u);  // every tile within 2 of (4, 4)
  for (const auto& play : abilityServices.plays) {
    const int distance = hexDistance({4, 4}, play.object->getTilePosition());
    SCOPED_TRACE(distance);
    EXPECT_NEAR(play.at, 0.5 + 0.5 * distance, kFrameSlack);
    EXPECT_EQ(play.name, "hit");
  }
  EXPECT_NEAR(startOn({4, 4}), 0.5, kFrameSlack);
  EXPECT_NEAR(startOn({5, 4}), 1.0, kFrameSlack);
  EXPECT_NEAR(startOn({6, 4}), 1.5, kFrameSlack);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NEAR(notices[0], 1.0, kFrameSlack);
  EXPECT_EQ(abilityServices.animations.front().layer, 7);
  EXPECT_FALSE(abilityServices.animations.front().translucent);
  // An impact faces the caster, who stands to the west in its row.
  for (const auto& play : abilityServices.plays) {
    if (play.object->getTilePosition() == Coordinate{5, 4}) EXPECT_EQ(play.direction, 0);
  }

  // The show lasts the longest impact: 0.8 s of animation + the spread + 0.5 s.
  step(0.45);
  // That makes 2.3 s in all. The clock stands at 2.25 s here and at 2.35 s after the next step,
  // which brackets the end from both sides.
  EXPECT_TRUE(ended.empty());
  step(0.1);
  EXPECT_EQ(ended, (Log{"126 caster 1"}));
}

// Radius 1 has two distances, 0 and 1, hence two sounds for seven tiles, both placed on the
// centre. With the flag off a single sound goes out without a coordinate. The 2.5 s wait outlasts
// the first show (0.8 + 1 + 0.5 = 2.3 s), so the second cast does not overlap it.
TEST_F(AbilityVisualsTest, ARippleSoundsOnceForEachDistanceOnTheCentreOrOnceOnTheCaster) {
  ability(0).radius = AbilityFormula("1");
  ability(0).impactSoundAtEachTarget = true;
  cast(caster, ability(0), {{4, 4}});
  EXPECT_EQ(soundsAfter(2.5), (Log{"182 {4:4} objectfx boom", "182 {4:4} objectfx boom"}));

  ability(0).impactSoundAtEachTarget = false;
  cast(caster, ability(0), {{4, 4}});
  EXPECT_EQ(soundsAfter(1.2), (Log{"184 objectfx boom"}));
}

// With radius 0 the spread of 1 s has no effect and all three tiles start after the plain 0.5 s
// lead.
TEST_F(AbilityVisualsTest, WithoutRadiusAllImpactsStartTogetherAndWithoutAimTheRippleStartsAtTheCaster) {
  ability(0).radius = AbilityFormula("0");
  component->performAbilityVisuals(resolved({{4, 4}}, {{4, 4}, {5, 4}, {6, 4}}, {}), false);
  step(0.6);
  ASSERT_EQ(abilityServices.plays.size(), 3u);
  for (const auto& play : abilityServices.plays) EXPECT_NEAR(play.at, 0.5, kFrameSlack);

  abilityServices.plays.clear();
  ability(0).radius = AbilityFormula("2");
  // The clock already stands past the first show, so the second show's starts are measured from
  // here. The distances now count from the caster's tile (1, 4).
  const double start = elapsed;
  component->performAbilityVisuals(resolved({}, {{2, 4}, {3, 4}}, {}), false);
  step(1.6);
  EXPECT_NEAR(startOn({2, 4}) - start, 1.0, kFrameSlack);  // one step from the caster
  EXPECT_NEAR(startOn({3, 4}) - start, 1.5, kFrameSlack);
}

TEST_F(AbilityVisualsTest, AMissAPreviewAndAHiddenActionShowNoImpactAndLastOneSecond) {
  AbilityData& spec = ability(0);
  spec.castSounds = {"cast"};
  spec.casterAnimation.skeletonFile = "effects/swing.json";
  spec.casterAnimation.animationName = "swing";
  struct Case {
    const char* name;
    int isHit;
    bool preview;
    bool hidden;
    size_t casterAnimations;
  };
  // Each row switches off the impact for a different reason. A miss and a preview still show the
  // caster's swing and play its sound; a hidden action shows and plays nothing.
  const Case cases[] = {
      {"a miss", 0, false, false, 1},
      {"a preview", 1, true, false, 1},
      {"hidden", 1, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    abilityServices.animations.clear();
    abilityServices.plays.clear();
    abilityServices.hidden = c.hidden;
    notices.clear();
    const float seconds =
        component->performAbilityVisuals(resolved({{4, 4}}, {{4, 4}, {5, 4}}, {enemy}, c.isHit), c.preview);
    EXPECT_EQ(seconds, 1.0f);
    // 1.6 s is long enough to catch an unwanted impact: at 0.5 s a ring, the two covered tiles
    // would start at 0.5 s and 1.0 s.
    const Log sounds = soundsAfter(1.6);
    EXPECT_EQ(abilityServices.animations.size(), c.casterAnimations);
    for (const auto& animation : abilityServices.animations) {
      EXPECT_EQ(animation.skeleton, "effects/swing.json");
      EXPECT_EQ(animation.translucent, c.preview);
      EXPECT_EQ(animation.object->getParent(), caster->getMapRepresentation());
    }
    if (c.casterAnimations > 0) {
      ASSERT_EQ(abilityServices.plays.size(), 1u);
      EXPECT_EQ(abilityServices.plays[0].name, "swing");
      EXPECT_EQ(abilityServices.plays[0].direction, 3);  // towards the target in the east
    }
    // The enemy is listed as affected and stands on a covered tile, yet without an impact it is
    // not told of a hit.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(sounds, c.hidden ? Log{} : Log{"184 objectfx cast"});
  }
}

// The enemy's own tile is hidden, so its impact and its notice both drop out, while the impact on
// (4, 4) still plays.
TEST_F(AbilityVisualsTest, HiddenTilesAndSkippedReplaysGetNoImpactOrNotice) {
  tile(5, 4)->changeVisibility(true, false);
  component->performAbilityVisuals(resolved({{4, 4}}, {{4, 4}, {5, 4}}, {enemy}), false);
  step(1.6);
  EXPECT_EQ(abilityServices.plays.size(), 1u);
  EXPECT_EQ(startOn({5, 4}), -1);
  EXPECT_TRUE(notices.empty());

  tile(5, 4)->changeVisibility(false, false);
  abilityServices.skipping = true;
  component->performAbilityVisuals(resolved({{4, 4}}, {{5, 4}}, {enemy}), false);
  step(1.6);
  EXPECT_TRUE(notices.empty());
  // plays was not cleared: one entry is left from the first show and one is new. While skipping,
  // the impact on (5, 4) is thus still played and just the notice is held back.
  EXPECT_EQ(abilityServices.plays.size(), 2u);
}

// Starts are spread between 0.5 s and 1.0 s with no fixed order, so the test checks a range. Each
// landing has its own sound here, three for three tiles, unlike the ripple's one per distance.
TEST_F(AbilityVisualsTest, ScatteredImpactsStartWithinTheSpreadAndSoundWhereTheyLand) {
  ability(0).impactAnimation.placement = 3;
  ability(0).impactAnimation.spread = 0.5f;
  ability(0).impactSoundAtEachTarget = true;
  const float seconds = component->performAbilityVisuals(resolved({{4, 4}}, {{4, 4}, {5, 4}, {6, 4}}, {}), false);
  EXPECT_FLOAT_EQ(seconds, 0.8f + 0.5f + 0.5f);
  const Log sounds = soundsAfter(1.1);
  ASSERT_EQ(abilityServices.plays.size(), 3u);
  for (const auto& play : abilityServices.plays) {
    EXPECT_GE(play.at, 0.5 - kFrameSlack);
    EXPECT_LE(play.at, 1.0 + kFrameSlack);
  }
  EXPECT_EQ(sounds.size(), 3u);
  // No unit was listed as affected. The enemy is noticed because it stands on (5, 4), at the
  // moment that tile's impact starts.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NEAR(notices[0], startOn({5, 4}), kFrameSlack);
}

TEST_F(AbilityVisualsTest, ImpactsOnUnitsStandOnTheirFiguresAndFaceTheCaster) {
  ability(0).impactAnimation.placement = 1;  // the first unit only
  const float seconds = component->performAbilityVisuals(resolved({{5, 4}}, {{5, 4}}, {enemy, caster}), false);
  // The spread of 1 s is still set but does not lengthen a show of this placement.
  EXPECT_FLOAT_EQ(seconds, 0.8f + 0.5f);
  step(0.6);
  ASSERT_EQ(abilityServices.animations.size(), 1u);
  EXPECT_EQ(abilityServices.animations[0].owner, static_cast<ActorObject*>(enemy));
  EXPECT_EQ(abilityServices.animations[0].object->getParent(), enemy->getMapRepresentation());
  ASSERT_EQ(abilityServices.plays.size(), 1u);
  EXPECT_EQ(abilityServices.plays[0].direction, 0);
  ASSERT_EQ(notices.size(), 1u);

  // Rippling over the units, from the aimed tile.
  abilityServices.animations.clear();
  ability(0).impactAnimation.placement = 4;
  component->performAbilityVisuals(resolved({{5, 4}}, {}, {enemy, caster}), false);
  step(2.6);
  EXPECT_EQ(abilityServices.animations.size(), 2u);
  // The first show began at 0 and gave notice at 0.5 s; the second began at 0.6 s and gave notice
  // at 1.1 s. A ring's delay for the enemy would have made the gap 1.1 s.
  EXPECT_NEAR(notices[1] - notices[0], 0.6, kFrameSlack);  // the enemy is the centre: no step
}

TEST_F(AbilityVisualsTest, TheBattlesOwnAttackAnimationsStandOnTheMapUntilTheirShowIsOver) {
  // Replaces the recording services for this test, so real animation nodes are created and have to
  // be looked up among the map's children.
  const ServiceScope<AbilityServices> defaults(nullptr);
  ability(0).impactAnimation.placement = 0;
  ability(0).impactAnimation.skeletonFile = "effects/no_such_impact.json";  // plays nothing: 0 s
  auto impacts = [this] {
    std::vector<AttackAnimation*> found;
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(map->getChildren(), child) {
      if (auto* animation = dynamic_cast<AttackAnimation*>(child)) found.push_back(animation);
    }
    return found;
  };
  component->performAbilityVisuals(resolved({{4, 4}}, {{4, 4}}, {}), false);
  ASSERT_EQ(impacts().size(), 1u);
  AttackAnimation* impact = impacts().front();
  EXPECT_EQ(impact->getTilePosition(), (Coordinate{4, 4}));
  EXPECT_FLOAT_EQ(impact->getRotation(), -8.0f);
  step(0.1);
  EXPECT_FALSE(impact->isVisible());  // until its delay has passed
  step(0.5);
  EXPECT_TRUE(impact->isVisible());
  step(1.1);
  // The children are searched again because the impact pointer may no longer be valid once the map
  // has dropped the node.
  EXPECT_TRUE(impacts().empty());
}

}  // namespace
}  // namespace vorrak::test
