#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameScene.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/IGameEventReceiver.h"
#include "core/MessageTypes.h"
#include "battle/Player.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "hud/AbilityHudElement.h"
#include "hud/AbilitySelection.h"
#include "hud/HUDComponent.h"
#include "hud/HudLayer.h"
#include "platform/linux/GxEGLView.h"
#include "hud/UnitBar.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "skeletal/Animator.h"
#include "skeletal/Clip.h"
#include "solvane/gx/BitmapLabel.h"
#include "units/AnimatedSpineNode.h"
#include "units/AttackAnimation.h"
#include "units/BaseVisualComponent.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace battle_casts_test {
namespace {

// The first turn opens within a few frames; the bound only stops a battle that never gets there.
constexpr int kCastsFrameBound = 600;
// Every show of the content ends within four seconds.
constexpr int kShowFrames = 240;
// Relation of an ability to its targets: 1 hostile.
constexpr int kHostile = 1;
// Impact placements up to this one show the impact once, on the first tile or unit.
constexpr int kImpactOnFirstUnit = 1;

/// The sounds the battle's objects ask the ambient sound component to play.
class SoundLog : public vorrak::IGameEventReceiver {
 public:
  SoundLog() {
    for (int type : {static_cast<int>(vorrak::kMsgSoundAtCoordinate), static_cast<int>(vorrak::kMsgMapObjectSound)})
      vorrak::GameEventDispatcher::getInstance()->addReceiver(this, type, 0);
  }
  ~SoundLog() override { vorrak::GameEventDispatcher::getInstance()->removeReceiver(this); }
  void handleEvent(const vorrak::Message& message) override {
    std::string name;
    if (const auto* tile = dynamic_cast<const vorrak::CoordinateSoundMessage*>(&message)) {
      name = tile->getSoundName();
    } else if (const auto* object = dynamic_cast<const vorrak::MapObjectSoundMessage*>(&message)) {
      name = object->getSoundName();
    } else {
      return;
    }
    names.insert(name);
    ++times[name];
  }
  std::set<std::string> names;
  std::map<std::string, int> times;
};

/// Engine log lines of resources the battle asked for and the build lacks: a missing file or
/// frame, a shader that does not build.
std::vector<std::string>& missingResources() {
  static std::vector<std::string> lines;
  return lines;
}

void noteMissingResource(const char* text) {
  const std::string line = text ? text : "";
  for (const char* sign : {"Get data from file", "File not found", "' not found", "shader program refused",
                           "On compiling shader", "Failed to link program"}) {
    if (line.find(sign) != std::string::npos) missingResources().push_back(line);
  }
}

/// Listens to the engine's log for the life of the object.
class MissingResourceLog {
 public:
  MissingResourceLog() {
    missingResources().clear();
    gx::gxSetLogObserver(&noteMissingResource);
  }
  ~MissingResourceLog() { gx::gxSetLogObserver(nullptr); }
  const std::vector<std::string>& lines() const { return missingResources(); }
};

/// What the frames after a cast showed.
struct Shown {
  std::set<std::string> casterStates;
  /// "<clip> on <unit id>" for an animation on a unit's figure, "<clip> on the map" for one on
  /// the ground; only while it is visible.
  std::set<std::string> animations;
  /// Texts and animations rising over the target: "-12", "+8", "spine".
  std::set<std::string> texts;
};

bool shownOnScreen(gx::GxNode* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

template <typename Visit>
void walk(gx::GxNode* node, const Visit& visit) {
  visit(node);
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(node->getChildren(), child) {
    if (auto* childNode = dynamic_cast<gx::GxNode*>(child)) walk(childNode, visit);
  }
}

vorrak::HUDComponent* hudOf(vorrak::Unit* unit) {
  for (vorrak::Component* component : unit->getComponents()) {
    if (auto* hud = dynamic_cast<vorrak::HUDComponent*>(component)) return hud;
  }
  return nullptr;
}

/// The unit whose figure holds the node, or null.
vorrak::Unit* unitHolding(gx::GxNode* node, const std::vector<vorrak::Unit*>& units) {
  for (gx::GxNode* parent = node->getParent(); parent; parent = parent->getParent()) {
    for (vorrak::Unit* unit : units) {
      if (unit->getMapObject() == parent) return unit;
    }
  }
  return nullptr;
}

/// Every ability of the content cast once in the person's first turn of a real battle.
class BattleCastsTest : public vorrak::apptest::BattleAppTest {
 protected:
  static std::vector<vorrak::Unit*> allUnits() {
    std::vector<vorrak::Unit*> units;
    for (vorrak::Player* player : scene()->getPlayers()) {
      for (vorrak::Unit* unit : player->getUnitList()) units.push_back(unit);
    }
    return units;
  }
  /// A living unit of the level that has the ability, or null.
  vorrak::Unit* casterOf(const vorrak::AbilityData& ability) {
    for (vorrak::Unit* unit : allUnits()) {
      if (!unit->isAlive()) continue;
      for (const vorrak::AbilityProgress& progress : unit->getAbilityProgressList()) {
        if (progress.getAbilityId() == ability.id) return unit;
      }
    }
    return nullptr;
  }
  /// An enemy of the caster moved beside it for a hostile ability; a friend, wounded, for a
  /// friendly one; else the caster itself.
  vorrak::Unit* targetFor(const vorrak::AbilityData& ability, vorrak::Unit* caster) {
    const bool hostile = ability.targetRelation == kHostile;
    vorrak::Unit* chosen = nullptr;
    for (vorrak::Unit* unit : allUnits()) {
      if (!unit->isAlive() || unit == caster || unit->getOccupiedTiles().size() != 1) continue;
      if ((unit->getPlayer() != caster->getPlayer()) != hostile) continue;
      if (!chosen || vorrak::hexDistance(unit->getTilePosition(), caster->getTilePosition()) <
                         vorrak::hexDistance(chosen->getTilePosition(), caster->getTilePosition()))
        chosen = unit;
    }
    if (!chosen) return caster;
    // Where the caster has no free neighbour, it goes to the enemy instead.
    if (hostile && !placeBeside(chosen, caster)) placeBeside(caster, chosen);
    if (!hostile) chosen->setHealth(chosen->getMaxHealth() / 2);
    return chosen;
  }
  /// Moves the unit onto a free tile next to the other one; false when there is none.
  bool placeBeside(vorrak::Unit* unit, vorrak::Unit* other) {
    vorrak::HexMap* map = scene()->getMap();
    const vorrak::Coordinate at = other->getTilePosition();
    if (vorrak::hexDistance(unit->getTilePosition(), at) == 1) return true;
    for (int direction = 0; direction < 6; ++direction) {
      vorrak::HexTile* next = map->getNeighbourTile(at.x, at.y, direction);
      if (!next || next->getWayCost(unit) < 0 || next->hasUnits()) continue;
      if (vorrak::HexTile* old = map->getTile(unit->getTilePosition())) old->removeUnit(unit);
      unit->setTilePosition(next->getTileX(), next->getTileY());
      next->addUnit(unit);
      unit->getMapObject()->setPosition(map->getObjectPosition(next->getTileX(), next->getTileY(), unit->getMapObject()));
      return true;
    }
    return false;
  }
  static bool hasEffect(const vorrak::AbilityData& ability, int type) {
    return std::any_of(ability.effects.begin(), ability.effects.end(),
                       [type](const auto& effect) { return effect && effect->getType() == type; });
  }
  static bool dealsSureDamage(const vorrak::AbilityData& ability, vorrak::Unit* caster) {
    for (const auto& effect : ability.effects) {
      if (effect && effect->getType() == vorrak::Effect::Damage &&
          effect->getHitChance(caster, caster->getAbilityProgress(&ability)) >= 1.0f)
        return true;
    }
    return false;
  }
  /// A number with that sign rose over the target.
  static bool anyText(const Shown& shown, char sign) {
    return std::any_of(shown.texts.begin(), shown.texts.end(), [sign](const std::string& text) {
      return text.size() > 1 && text[0] == sign && std::isdigit(static_cast<unsigned char>(text[1]));
    });
  }
  static bool anyOf(const std::vector<std::string>& wanted, const std::set<std::string>& heard) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& name) { return heard.count(name) > 0; });
  }
  /// An animation of that name (or one of its direction variants) showed on the unit's figure, or
  /// anywhere for a null unit.
  static bool played(const Shown& shown, const std::string& name, vorrak::Unit* on) {
    for (const std::string& entry : shown.animations) {
      if (entry.rfind(name, 0) != 0) continue;
      if (!on || entry.find(" on " + on->getUnitData()->id) != std::string::npos) return true;
    }
    return false;
  }
  /// Looks at the scene once a frame for `count` frames.
  void watch(int count, vorrak::Unit* caster, vorrak::Unit* target, Shown& shown) {
    const std::vector<vorrak::Unit*> units = allUnits();
    for (int frame = 0; frame < count; ++frame) {
      frames(1);
      if (vorrak::BaseVisualComponent* visual = vorrak::BaseVisualComponent::ofUnit(caster))
        shown.casterStates.insert(visual->getCurrentState());
      walk(scene(), [&](gx::GxNode* node) {
        auto* animation = dynamic_cast<vorrak::AttackAnimation*>(node);
        if (!animation || !animation->getNode() || !shownOnScreen(animation)) return;
        spine::GxSpineSkeletonNode* skeleton = animation->getNode()->getSkeletonNode();
        skeletal::Animator::Entry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        if (!entry) return;
        vorrak::Unit* holder = unitHolding(animation, units);
        const std::string id = holder && holder->getUnitData() ? holder->getUnitData()->id : "?";
        shown.animations.insert(entry->clip().name() + (holder ? " on " + id : " on the map"));
      });
      vorrak::HUDComponent* hud = target ? hudOf(target) : nullptr;
      if (!hud || !hud->getEffectLayer()) continue;
      walk(hud->getEffectLayer(), [&](gx::GxNode* node) {
        auto* rgba = dynamic_cast<gx::GxNodeRGBA*>(node);
        if (node != hud->getEffectLayer() && rgba && rgba->getDisplayedOpacity() == 0) return;
        if (auto* label = dynamic_cast<solvane::BitmapLabel*>(node)) shown.texts.insert(label->getString());
        if (dynamic_cast<vorrak::AnimatedSpineNode*>(node)) shown.texts.insert("spine");
      });
    }
  }
};

std::string joined(const std::set<std::string>& items) {
  std::ostringstream out;
  for (const std::string& item : items) out << "[" << item << "] ";
  return out.str();
}

// Each ability of the content, cast once by a unit that has it on an enemy beside it (or on a
// wounded friend, or on itself): the frames after show the caster's state, the animations and
// sounds the definition names, and the number of every change of the target's health.
TEST_F(BattleCastsTest, EveryAbilityOfTheContentShowsWhatItsDefinitionNames) {
  options.skipDrawing = true;
  // Everything the battle and the casts ask for is in the built resources.
  MissingResourceLog missing;
  std::set<std::string> soundsHeard;
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kCastsFrameBound));
  frames(60);
  std::vector<std::string> uncast;
  int cast = 0;
  for (const vorrak::AbilityData& ability : vorrak::levelStores().abilities) {
    SCOPED_TRACE(ability.id);
    vorrak::Unit* caster = casterOf(ability);
    if (!caster) {
      uncast.push_back(ability.id);
      continue;
    }
    vorrak::Unit* target = targetFor(ability, caster);
    ASSERT_NE(target, nullptr);
    caster->setRevealed(true, 0);
    target->setRevealed(true, 0);
    auto request = std::make_shared<vorrak::AbilityCastingInfo>(&ability, caster->getAbilityProgress(&ability),
                                                                target->getTilePosition(), vorrak::kCastChosen, 0);
    request->knownHit = 1;
    SoundLog sounds;
    Shown shown;
    const int health = target->getHealth();
    // A single impact sounds on the target's tile, which is silent in fog even when the unit on
    // it was revealed.
    vorrak::HexTile* targetTile = target->getHexMap() ? target->getHexMap()->getTile(target->getTilePosition()) : nullptr;
    const bool silentTile = ability.impactAnimation.placement <= kImpactOnFirstUnit && !ability.impactSoundAtEachTarget &&
                            (!targetTile || targetTile->isHidden());
    caster->executeTask(vorrak::AbilityTaskData(vorrak::OBJECT_TASK_CAST_ABILITY, request));
    watch(kShowFrames, caster, target, shown);
    ++cast;
    const std::string seen = "states " + joined(shown.casterStates) + "\nanimations " + joined(shown.animations) +
                             "\ntexts " + joined(shown.texts) + "\nsounds " + joined(sounds.names);

    if (!ability.casterAnimationState.empty()) {
      EXPECT_EQ(shown.casterStates.count(ability.casterAnimationState), 1u) << seen;
    }
    if (!ability.castSounds.empty()) EXPECT_TRUE(anyOf(ability.castSounds, sounds.names)) << seen;
    if (!ability.impactSounds.empty() && !silentTile) EXPECT_TRUE(anyOf(ability.impactSounds, sounds.names)) << seen;
    // A cast and an impact on one spot sound once each: neither the caster's figure nor an
    // effect's skeleton plays the definition's sounds over again.
    for (const std::string& sound : ability.castSounds) EXPECT_LE(sounds.times[sound], 1) << sound << "\n" << seen;
    if (ability.impactAnimation.placement <= kImpactOnFirstUnit) {
      for (const std::string& sound : ability.impactSounds) EXPECT_LE(sounds.times[sound], 1) << sound << "\n" << seen;
    }
    if (!ability.casterAnimation.skeletonFile.empty()) {
      EXPECT_TRUE(played(shown, ability.casterAnimation.animationName, caster)) << seen;
    }
    if (!ability.impactAnimation.skeletonFile.empty()) {
      EXPECT_TRUE(played(shown, ability.impactAnimation.animationName, nullptr)) << seen;
    }
    // A sure hit of damage reaches the enemy it is aimed at.
    if (ability.targetRelation == kHostile && target != caster && dealsSureDamage(ability, caster)) {
      EXPECT_LT(target->getHealth(), health)
          << "the cast covered its target, " << vorrak::hexDistance(caster->getTilePosition(), target->getTilePosition())
          << " tiles away\n" << seen;
    }
    if (target->getHealth() < health && hasEffect(ability, vorrak::Effect::Damage)) {
      EXPECT_TRUE(anyText(shown, '-')) << seen;
    } else if (target->getHealth() > health) {
      EXPECT_TRUE(anyText(shown, '+')) << seen;
    }
    soundsHeard.insert(sounds.names.begin(), sounds.names.end());
    // The next cast starts from a quiet battle.
    frames(120);
  }
  for (const std::string& sound : soundsHeard) {
    EXPECT_TRUE(std::filesystem::exists(std::string(VORRAK_RESOURCE_DIR) + "/sounds/" + sound + ".ogg")) << sound;
  }
  EXPECT_TRUE(missing.lines().empty()) << ::testing::PrintToString(missing.lines());
  EXPECT_GE(cast, 20) << "abilities without a caster on the level: " << ::testing::PrintToString(uncast);
}

// The bowman's shot as a person plays it: a step towards an enemy, the bow chosen in the HUD,
// the enemy tapped to aim and tapped again to shoot.
TEST_F(BattleCastsTest, TheBowmansShotChosenWithTheMouseShowsItsArrowNumberAndSounds) {
  options.skipDrawing = true;
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kCastsFrameBound));
  frames(60);
  vorrak::Player* person = scene()->getFirstHumanPlayer();
  vorrak::Unit* bowman = nullptr;
  for (vorrak::Unit* unit : person->getUnitList()) {
    if (unit->isAlive() && unit->getUnitData()->id == "greymarch_bowman") bowman = unit;
  }
  ASSERT_NE(bowman, nullptr);
  vorrak::Unit* enemy = nullptr;
  std::string distances;
  for (vorrak::Unit* unit : allUnits()) {
    if (!unit->isAlive() || unit->getPlayer() == person) continue;
    const int distance = vorrak::hexDistance(unit->getTilePosition(), bowman->getTilePosition());
    distances += unit->getUnitData()->id + " " + std::to_string(distance) + (unit->isHidden() ? " hidden; " : "; ");
    if (!enemy || distance < vorrak::hexDistance(enemy->getTilePosition(), bowman->getTilePosition())) enemy = unit;
  }
  ASSERT_NE(enemy, nullptr);
  enemy->setRevealed(true, 0);
  bowman->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(30);
  // A step towards the enemy brings it within the bow's reach.
  vorrak::HexMap* map = scene()->getMap();
  while (vorrak::hexDistance(enemy->getTilePosition(), bowman->getTilePosition()) > 4) {
    const vorrak::Coordinate from = bowman->getTilePosition();
    vorrak::HexTile* closer = nullptr;
    for (int direction = 0; direction < 6; ++direction) {
      vorrak::HexTile* next = map->getNeighbourTile(from.x, from.y, direction);
      if (next && next->isMoveTarget() && !next->hasUnits() &&
          vorrak::hexDistance(next->getTilePosition(), enemy->getTilePosition()) <
              vorrak::hexDistance(from, enemy->getTilePosition()))
        closer = next;
    }
    ASSERT_NE(closer, nullptr);
    const vorrak::TaskData choose(vorrak::OBJECT_TASK_SELECT_TILE, closer->getTileX(), closer->getTileY());
    bowman->executeTask(choose);
    frames(20);
    bowman->executeTask(choose);
    ASSERT_TRUE(pumpUntil([&] { return bowman->getTilePosition() == closer->getTilePosition(); }, 600));
    frames(60);
  }
  auto* bar = dynamic_cast<vorrak::AbilitySelection*>(hud()->getUnitBar()->getAbilityBar());
  ASSERT_NE(bar, nullptr);
  vorrak::AbilityHudElement* bow = nullptr;
  for (vorrak::AbilityHudElement* element : bar->getElements()) {
    if (element->getAbility() && element->getAbility()->id == "arrow_shot") bow = element;
  }
  ASSERT_NE(bow, nullptr);
  pressNode(bow->getIcon());
  frames(30);
  ASSERT_EQ(bar->getSelectedElement(), bow);
  SoundLog sounds;
  Shown shown;
  const int health = enemy->getHealth();
  pressTile(enemy->getTilePosition());
  frames(20);
  pressTile(enemy->getTilePosition());
  watch(kShowFrames, bowman, enemy, shown);
  const std::string seen = distances + "\nstates " + joined(shown.casterStates) + "\nanimations " +
                           joined(shown.animations) + "\ntexts " + joined(shown.texts) + "\nsounds " + joined(sounds.names);
  ASSERT_LT(enemy->getHealth(), health) << seen;
  EXPECT_EQ(shown.casterStates.count("stand_attack"), 1u) << seen;
  EXPECT_TRUE(played(shown, "impact", nullptr)) << seen;
  EXPECT_EQ(shown.texts.count("-" + std::to_string(health - enemy->getHealth())), 1u) << seen;
  EXPECT_EQ(sounds.names.count("units/attacks/sfx_bow_shot"), 1u) << seen;
  EXPECT_EQ(sounds.names.count("units/attacks/sfx_arrow_hit"), 1u) << seen;
}

}  // namespace
}  // namespace battle_casts_test
