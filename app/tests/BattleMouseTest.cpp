#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BattleAppTest.h"
#include "GxDirector.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/HexRange.h"
#include "battle/Player.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "hud/AbilityHudElement.h"
#include "hud/AbilitySelection.h"
#include "hud/HudLayer.h"
#include "platform/linux/GxEGLView.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "sprite_nodes/GxSprite.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "hud/UnitBar.h"

namespace battle_mouse_test {
namespace {

// The first turn opens within a few frames; the bound only stops a battle that never gets there.
constexpr int kMouseFrameBound = 600;

/// The battle played with the mouse through the window's view, as a person plays it.
class BattleMouseTest : public vorrak::apptest::BattleAppTest {
 protected:
  /// A press held for a second and a half: a long press.
  void hold(const gx::GxPoint& at) {
    pointer(&gx::GxEGLViewProtocol::handleTouchesBegin, at);
    frames(90);
    pointer(&gx::GxEGLViewProtocol::handleTouchesEnd, at);
    frames(10);
  }
  /// A drag of the map by `by` in a few moves.
  void drag(const gx::GxPoint& from, const gx::GxPoint& by) {
    pointer(&gx::GxEGLViewProtocol::handleTouchesBegin, from);
    frames(2);
    for (int step = 1; step <= 6; ++step) {
      pointer(&gx::GxEGLViewProtocol::handleTouchesMove, from + by * (step / 6.0f));
      frames(1);
    }
    pointer(&gx::GxEGLViewProtocol::handleTouchesEnd, from + by);
    frames(10);
  }
  static vorrak::Unit* unitOf(vorrak::Player* player, const std::string& id) {
    for (vorrak::Unit* unit : player->getUnitList()) {
      if (unit->isAlive() && unit->getUnitData() && unit->getUnitData()->id == id) return unit;
    }
    return nullptr;
  }

};

// The knight's turn as a person played it: the sword chosen and dropped again by a tap on an
// enemy out of its reach, the map dragged and tapped, then a step to a neighbouring tile. The
// move ends and the battle goes on.
TEST_F(BattleMouseTest, TheKnightStepsAfterItsSwordWasChosenAndDropped) {
  // The frames run without drawing; touches and moves need none.
  options.skipDrawing = true;
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kMouseFrameBound));
  frames(60);

  vorrak::Player* person = scene()->getFirstHumanPlayer();
  vorrak::Unit* knight = unitOf(person, "greymarch_knight");
  ASSERT_NE(knight, nullptr);
  // Selected as a tap on its figure selects it.
  knight->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(30);
  auto* bar = dynamic_cast<vorrak::AbilitySelection*>(hud()->getUnitBar()->getAbilityBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->getUnit(), knight);
  vorrak::AbilityHudElement* sword = nullptr;
  for (vorrak::AbilityHudElement* element : bar->getElements()) {
    if (element->getAbility() && element->getAbility()->id == "sword_strike") sword = element;
  }
  ASSERT_NE(sword, nullptr);
  pressNode(sword->getIcon());
  frames(30);
  EXPECT_EQ(bar->getSelectedElement(), sword);

  // An enemy two tiles or more away drops the sword.
  vorrak::Player* computer = nullptr;
  for (vorrak::Player* player : scene()->getPlayers()) {
    if (player != person) computer = player;
  }
  ASSERT_NE(computer, nullptr);
  vorrak::Unit* enemy = nullptr;
  int nearest = 1 << 30;
  for (vorrak::Unit* unit : computer->getUnitList()) {
    const int distance = vorrak::hexDistance(unit->getTilePosition(), knight->getTilePosition());
    if (unit->isAlive() && distance >= 2 && distance < nearest) {
      nearest = distance;
      enemy = unit;
    }
  }
  ASSERT_NE(enemy, nullptr);
  pressTile(enemy->getTilePosition());
  frames(30);

  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const gx::GxPoint middle(window.width / 2, window.height / 2);
  drag(middle, gx::GxPoint(60, 20));
  press(middle + gx::GxPoint(-40, 10));
  drag(middle, gx::GxPoint(-80, -30));
  press(middle + gx::GxPoint(30, -20));
  drag(middle, gx::GxPoint(20, 10));
  // A click held long (a debugger stopped between its press and its release) is a long press.
  hold(middle + gx::GxPoint(-20, -20));
  hold(tileCentre(knight->getTilePosition()));
  frames(30);

  // Selected again, the knight shows where it can go; the easternmost neighbour it can reach is
  // chosen to preview the path and again to walk it.
  if (hud()->getCurrentUnit() != knight) knight->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(30);
  ASSERT_EQ(hud()->getCurrentUnit(), knight);
  vorrak::HexMap* map = scene()->getMap();
  const vorrak::Coordinate from = knight->getTilePosition();
  vorrak::HexTile* east = nullptr;
  for (int direction = 0; direction < 6; ++direction) {
    vorrak::HexTile* next = map->getNeighbourTile(from.x, from.y, direction);
    if (!next || !next->isMoveTarget() || next->hasUnits()) continue;
    if (!east || map->tileToPosition(static_cast<float>(next->getTileX()), 0).x >
                     map->tileToPosition(static_cast<float>(east->getTileX()), 0).x) {
      east = next;
    }
  }
  ASSERT_NE(east, nullptr) << "the knight can step somewhere";
  // A tap next to the knight lands on its figure; the tile is chosen as the map hands a tap on
  // open ground to the selected unit.
  const vorrak::TaskData chooseEast(vorrak::OBJECT_TASK_SELECT_TILE, east->getTileX(), east->getTileY());
  knight->executeTask(chooseEast);
  frames(40);
  ASSERT_TRUE(knight->getContext()->getObject(vorrak::kKeyUnitPath)) << "the first choice shows the path";
  knight->executeTask(chooseEast);
  ASSERT_TRUE(pumpUntil([&] { return knight->getTilePosition() == east->getTilePosition(); }, 600))
      << "the knight never arrived";
  frames(120);
  EXPECT_TRUE(humanTurnPlayable());
}

}  // namespace
}  // namespace battle_mouse_test
