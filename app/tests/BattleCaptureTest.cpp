#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleAppTest.h"
#include "GxCaptureSupport.h"
#include "GxDirector.h"
#include "GxStillFrame.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "data/AbilityData.h"
#include "hud/AbilityHudElement.h"
#include "hud/AbilitySelection.h"
#include "hud/HudLayer.h"
#include "hud/UnitBar.h"
#include "hud/UnitPortrait.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"
#include "ui/EndTurnButton.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

// The battle at the person's first turn, its frame redrawn to memory and checked.
class BattleCaptureTest : public vorrak::apptest::BattleAppTest {
 protected:
  /// Launches the level's battle, pumps it to the person's first turn, lets the HUD, fog and
  /// units settle and checks the frame.
  void checkFirstTurn(const std::string& level);
  void checkHud();
  void checkFog();
  void checkUnits();
  /// Selects the person's first unit as a tap does and checks that the ability bar shows its
  /// abilities' icons.
  void checkSelectedUnitsAbilities();
  /// Selects the person's first unit and checks that the border of where it can go stands out
  /// from the ground on every side of it.
  void checkMovementRange();
  /// Zooms the camera out until the whole map fits the window, centred; the HUD is hidden.
  void showWholeMap();
};

/// A rectangle of the window in pixels, origin bottom left; right and top exclusive.
struct PixelBox {
  int left = 0, bottom = 0, right = 0, top = 0;
  int area() const { return std::max(right - left, 0) * std::max(top - bottom, 0); }
};

// Design points are two pixels.
constexpr float kPixelsPerPoint = 2;
// The first turn opens within a few frames; the bound only stops a battle that never gets there.
constexpr int kFrameBound = 600;
// A second for the HUD to slide in and the fog and the units to fade.
constexpr int kSettleFrames = 60;

/// A node's content rectangle on screen.
PixelBox screenBox(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  PixelBox box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const gx::GxPoint corner : {gx::GxPoint(0, 0), gx::GxPoint(size.width, 0), gx::GxPoint(0, size.height),
                                   gx::GxPoint(size.width, size.height)}) {
    const gx::GxPoint at = node->convertToWorldSpace(corner);
    box.left = std::min(box.left, static_cast<int>(std::floor(at.x * kPixelsPerPoint)));
    box.bottom = std::min(box.bottom, static_cast<int>(std::floor(at.y * kPixelsPerPoint)));
    box.right = std::max(box.right, static_cast<int>(std::ceil(at.x * kPixelsPerPoint)));
    box.top = std::max(box.top, static_cast<int>(std::ceil(at.y * kPixelsPerPoint)));
  }
  return box;
}

/// The node and every parent are visible.
bool shown(gx::GxNode* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

const unsigned char* pixel(const gxtest::CapturedImage& image, int x, int y) {
  return image.at(x, image.height - 1 - y);
}

/// Pixels inside the box (clipped to the image) that differ between the two frames.
int changedPixels(const gxtest::CapturedImage& a, const gxtest::CapturedImage& b, const PixelBox& box) {
  int changed = 0;
  for (int y = std::max(box.bottom, 0); y < std::min(box.top, a.height); ++y) {
    for (int x = std::max(box.left, 0); x < std::min(box.right, a.width); ++x) {
      const unsigned char* p = pixel(a, x, y);
      const unsigned char* q = pixel(b, x, y);
      changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  }
  return changed;
}

double meanLuminance(const gxtest::CapturedImage& image, const PixelBox& box) {
  double sum = 0;
  int count = 0;
  for (int y = box.bottom; y < box.top; ++y) {
    for (int x = box.left; x < box.right; ++x, ++count) {
      const unsigned char* p = pixel(image, x, y);
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  }
  return count ? sum / count : 0;
}

/// The range borders and their backgrounds below the node.
void collectRangeOverlays(gx::GxNode* node, std::vector<gx::GxNode*>& found) {
  if (dynamic_cast<vorrak::RangeBorder*>(node) || dynamic_cast<vorrak::RangeBorderBackground*>(node)) {
    found.push_back(node);
  }
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    collectRangeOverlays(static_cast<gx::GxNode*>(children->objectAtIndex(i)), found);
  }
}

/// The frame drawn once as it is and once with the node hidden.
std::pair<gxtest::CapturedImage, gxtest::CapturedImage> withAndWithout(gx::GxNode* node) {
  const bool visible = node->isVisible();
  gxtest::CapturedImage with = gxtest::drawStillFrame();
  node->setVisible(false);
  gxtest::CapturedImage without = gxtest::drawStillFrame();
  node->setVisible(visible);
  return {std::move(with), std::move(without)};
}

void BattleCaptureTest::checkFirstTurn(const std::string& level) {
  launch(level);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kFrameBound)) << "the person's first turn of " << level << " never became playable";
  frames(kSettleFrames);
  ASSERT_TRUE(firstTurnPlayable());
  {
    SCOPED_TRACE("the HUD");
    checkHud();
  }
  showWholeMap();
  {
    SCOPED_TRACE("the fog");
    checkFog();
  }
  {
    SCOPED_TRACE("the units");
    checkUnits();
  }
  hud()->setVisible(true);
  {
    SCOPED_TRACE("the selected unit's abilities");
    checkSelectedUnitsAbilities();
  }
  {
    SCOPED_TRACE("where the selected unit can go");
    checkMovementRange();
  }
}

void BattleCaptureTest::showWholeMap() {
  vorrak::HexMap* map = scene()->getMap();
  hud()->setVisible(false);
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const gx::GxPoint first = map->tileToPosition(0, 0);
  const gx::GxPoint last =
      map->tileToPosition(static_cast<float>(map->getWidth() - 1), static_cast<float>(map->getHeight() - 1));
  const float width = std::abs(last.x - first.x) + 2 * map->getTileWidth();
  const float height = std::abs(last.y - first.y) + 2 * map->getTileHeight();
  map->setScale(std::min(window.width / width, window.height / height));
  const gx::GxPoint middle((first.x + last.x) / 2, (first.y + last.y) / 2);
  const gx::GxPoint at = map->convertToWorldSpace(middle);
  map->setPosition(map->getPosition() + gx::GxPoint(window.width / 2 - at.x, window.height / 2 - at.y));
  map->updateVisibleArea();
}

// The end-turn button and the ability bar are shown and draw their rectangles: the button at the
// top right, the bar at the bottom left, right of the portrait's frame.
void BattleCaptureTest::checkHud() {
  vorrak::HudLayer* layer = hud();
  ASSERT_NE(layer, nullptr);
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  vorrak::EndTurnButton* endTurn = layer->getEndTurnButton();
  ASSERT_NE(endTurn, nullptr);
  EXPECT_TRUE(shown(endTurn));
  const PixelBox endTurnBox = screenBox(endTurn);
  EXPECT_GT(endTurnBox.left, 0.5f * window.width * kPixelsPerPoint) << "on the right";
  EXPECT_GT(endTurnBox.bottom, 0.5f * window.height * kPixelsPerPoint) << "at the top";
  const auto button = withAndWithout(endTurn);
  EXPECT_GT(changedPixels(button.first, button.second, endTurnBox), endTurnBox.area() / 4);

  vorrak::UnitBar* unitBar = layer->getUnitBar();
  ASSERT_NE(unitBar, nullptr);
  gx::GxNode* portrait = unitBar->getPortrait();
  ASSERT_NE(portrait, nullptr);
  const PixelBox portraitBox = screenBox(portrait);
  ASSERT_GT(portraitBox.area(), 0) << "the portrait takes its size from its frame's picture";
  EXPECT_GE(portraitBox.left, 0) << "inside the window";
  EXPECT_GE(portraitBox.bottom, 0) << "inside the window";
  const auto face = withAndWithout(portrait);
  EXPECT_GT(changedPixels(face.first, face.second, portraitBox), portraitBox.area() / 4);

  gx::GxNode* abilityBar = unitBar->getAbilityBar();
  ASSERT_NE(abilityBar, nullptr);
  EXPECT_TRUE(shown(abilityBar));
  const PixelBox barBox = screenBox(abilityBar);
  ASSERT_GT(barBox.area(), 0) << "the bar takes its size from its holder's picture";
  EXPECT_GE(barBox.bottom, 0) << "inside the window";
  EXPECT_LT(barBox.top, 0.5f * window.height * kPixelsPerPoint) << "at the bottom";
  EXPECT_GE(barBox.left, portraitBox.right - 2 * kPixelsPerPoint) << "right of the portrait";
  EXPECT_LT(barBox.left, 0.5f * window.width * kPixelsPerPoint) << "in the left half";
  const auto bar = withAndWithout(abilityBar);
  EXPECT_GT(changedPixels(bar.first, bar.second, barBox), barBox.area() / 4);
}

void BattleCaptureTest::checkSelectedUnitsAbilities() {
  vorrak::Player* person = scene()->getFirstHumanPlayer();
  ASSERT_FALSE(person->getUnitList().empty());
  vorrak::Unit* unit = person->getUnitList().front();
  unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(kSettleFrames);
  auto* bar = dynamic_cast<vorrak::AbilitySelection*>(hud()->getUnitBar()->getAbilityBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->getUnit(), unit);
  int icons = 0;
  for (vorrak::AbilityHudElement* element : bar->getElements()) {
    const vorrak::AbilityData* ability = element->getAbility();
    if (!ability) continue;
    SCOPED_TRACE(ability->iconFrame);
    gx::GxSprite* icon = element->getIcon();
    ASSERT_NE(icon, nullptr);
    gx::GxSpriteFrame* frame =
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(ability->iconFrame.c_str());
    ASSERT_NE(frame, nullptr) << "the ability's icon is in a loaded sheet";
    EXPECT_TRUE(icon->isFrameDisplayed(frame));
    EXPECT_TRUE(shown(icon));
    const PixelBox box = screenBox(icon);
    const auto drawn = withAndWithout(icon);
    EXPECT_GT(changedPixels(drawn.first, drawn.second, box), box.area() / 4);
    ++icons;
  }
  EXPECT_GT(icons, 0) << "the unit has abilities";
}

// Outside the person's sight the fog is darker than the same terrain kind in sight. Tiles
// within two of the edge of sight, where the fog fades out, are left out.
void BattleCaptureTest::checkFog() {
  vorrak::HexMap* map = scene()->getMap();
  vorrak::Player* person = scene()->getFirstHumanPlayer();
  ASSERT_NE(map->getFogLayer(), nullptr);
  EXPECT_TRUE(shown(map->getFogLayer()));
  const gxtest::CapturedImage frame = gxtest::drawStillFrame();
  // Without ground the tiles in sight show the bare clear colour, the fog's own tint.
  for (gx::GxNode* batch : map->getBackgroundBatches()) batch->setVisible(false);
  const gxtest::CapturedImage bare = gxtest::drawStillFrame();
  for (gx::GxNode* batch : map->getBackgroundBatches()) batch->setVisible(true);
  const PixelBox window{0, 0, frame.width, frame.height};
  ASSERT_GT(changedPixels(frame, bare, window), window.area() / 100) << "the level's background layer draws ground";

  auto seen = [&](int x, int y) { return map->getTile(x, y)->getVisibilityState(person) == 2; };
  // The tile and every tile within two steps are on the same side of the edge of sight.
  auto deep = [&](int x, int y) {
    for (int first = 0; first < 6; ++first) {
      vorrak::HexTile* next = map->getNeighbourTile(x, y, first);
      if (!next) continue;
      const vorrak::Coordinate one = next->getTilePosition();
      if (seen(one.x, one.y) != seen(x, y)) return false;
      for (int second = 0; second < 6; ++second) {
        vorrak::HexTile* further = map->getNeighbourTile(one.x, one.y, second);
        if (!further) continue;
        const vorrak::Coordinate two = further->getTilePosition();
        if (seen(two.x, two.y) != seen(x, y)) return false;
      }
    }
    return true;
  };
  // Mean luminance around the tile centres, by terrain kind: in sight, out of sight.
  std::map<int, std::pair<std::vector<double>, std::vector<double>>> byType;
  constexpr int kHalf = 4;
  for (int x = 0; x < map->getWidth(); ++x) {
    for (int y = 0; y < map->getHeight(); ++y) {
      vorrak::HexTile* tile = map->getTile(x, y);
      if (!tile || tile->hasUnits() || !deep(x, y)) continue;
      const gx::GxPoint at =
          map->convertToWorldSpace(map->tileToPosition(static_cast<float>(x), static_cast<float>(y)));
      const int px = static_cast<int>(at.x * kPixelsPerPoint);
      const int py = static_cast<int>(at.y * kPixelsPerPoint);
      if (px < kHalf || py < kHalf || px + kHalf >= frame.width || py + kHalf >= frame.height) continue;
      const double luminance = meanLuminance(frame, {px - kHalf, py - kHalf, px + kHalf + 1, py + kHalf + 1});
      auto& sides = byType[tile->getTileTypeIndex()];
      (seen(x, y) ? sides.first : sides.second).push_back(luminance);
    }
  }
  auto mean = [](const std::vector<double>& values) {
    double sum = 0;
    for (double value : values) sum += value;
    return sum / values.size();
  };
  std::vector<double> lit, dark;
  bool compared = false;
  for (const auto& [type, sides] : byType) {
    lit.insert(lit.end(), sides.first.begin(), sides.first.end());
    dark.insert(dark.end(), sides.second.begin(), sides.second.end());
    if (sides.first.empty() || sides.second.empty()) continue;
    compared = true;
    EXPECT_LT(mean(sides.second), mean(sides.first)) << "tile type " << type;
  }
  ASSERT_FALSE(lit.empty()) << "no tile deep in sight";
  ASSERT_FALSE(dark.empty()) << "no tile deep in the fog";
  if (!compared) EXPECT_LT(mean(dark), mean(lit)) << "no terrain kind on both sides: over all kinds";
}

// Each unit of the person and each enemy it sees draws its figure at its tile; an enemy hidden
// in the fog draws nothing.
void BattleCaptureTest::checkUnits() {
  vorrak::HexMap* map = scene()->getMap();
  vorrak::Player* person = scene()->getFirstHumanPlayer();
  const gxtest::CapturedImage frame = gxtest::drawStillFrame();
  int personsUnits = 0;
  for (vorrak::Player* player : scene()->getPlayers()) {
    for (vorrak::Unit* unit : player->getUnitList()) {
      if (!unit->isAlive()) continue;
      SCOPED_TRACE(player->getFactionId() + " unit " + unit->getName() + " at " + std::to_string(unit->getTileX()) +
                   "," + std::to_string(unit->getTileY()));
      vorrak::UnitMapRepresentation* representation = unit->getMapRepresentation();
      ASSERT_NE(representation, nullptr);
      vorrak::BaseVisualComponent* visual = representation->getVisualComponent();
      ASSERT_NE(visual, nullptr);
      ASSERT_NE(visual->getNode(), nullptr);
      const bool hidden = unit->isHidden();
      gx::GxNode* node = visual->getNode();
      const bool visible = node->isVisible();
      node->setVisible(false);
      const gxtest::CapturedImage without = gxtest::drawStillFrame();
      node->setVisible(visible);
      const PixelBox window{0, 0, frame.width, frame.height};
      const int drawn = changedPixels(frame, without, window);
      if (player != person && hidden) {
        // A figure of the ground layers sinks under the fog instead of being hidden.
        if (unit->getUnitClass() != 0) EXPECT_EQ(drawn, 0) << "hidden in the fog";
        continue;
      }
      personsUnits += player == person;
      EXPECT_GT(drawn, 100) << "the figure is drawn";
      // The figure stands on its tile: a tile to either side, from half a tile below its
      // centre to two and a half above.
      const gx::GxPoint at = map->convertToWorldSpace(
          map->tileToPosition(static_cast<float>(unit->getTileX()), static_cast<float>(unit->getTileY())));
      const float w = map->getTileWidth() * map->getScale() * kPixelsPerPoint;
      const float h = map->getTileHeight() * map->getScale() * kPixelsPerPoint;
      const float x = at.x * kPixelsPerPoint;
      const float y = at.y * kPixelsPerPoint;
      const PixelBox tile{static_cast<int>(x - w), static_cast<int>(y - 0.5f * h), static_cast<int>(x + w),
                          static_cast<int>(y + 2.5f * h)};
      EXPECT_GE(changedPixels(frame, without, tile), drawn * 9 / 10) << "at its tile";
    }
  }
  EXPECT_EQ(personsUnits, static_cast<int>(person->getUnitList().size()));
  EXPECT_GT(personsUnits, 0);
}

// The ranges' border is drawn: hiding it changes a good part of the pixels along the edge of the
// reach, and plainly (a mean change per changed pixel a player notices on any ground).
void BattleCaptureTest::checkMovementRange() {
  vorrak::HexMap* map = scene()->getMap();
  vorrak::Unit* unit = scene()->getFirstHumanPlayer()->getUnitList().front();
  if (hud()->getCurrentUnit() != unit) unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
  frames(kSettleFrames);
  ASSERT_EQ(hud()->getCurrentUnit(), unit);
  std::vector<gx::GxNode*> overlays;
  collectRangeOverlays(map, overlays);
  ASSERT_FALSE(overlays.empty()) << "the selection shows the borders";
  hud()->setVisible(false);
  for (gx::GxNode* overlay : overlays) EXPECT_TRUE(shown(overlay));
  const gxtest::CapturedImage with = gxtest::drawStillFrame();
  for (gx::GxNode* overlay : overlays) overlay->setVisible(false);
  const gxtest::CapturedImage without = gxtest::drawStillFrame();
  for (gx::GxNode* overlay : overlays) overlay->setVisible(true);
  hud()->setVisible(true);
  int changed = 0;
  long difference = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const unsigned char* p = pixel(with, x, y);
      const unsigned char* q = pixel(without, x, y);
      const int delta = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      if (delta <= 24) continue;
      ++changed;
      difference += delta;
    }
  }
  // A tile's outline alone is some hundred pixels at this zoom; the reach spans many tiles.
  EXPECT_GT(changed, 2000) << "the border is drawn along the reach";
  EXPECT_GT(changed ? difference / changed : 0, 90) << "the border stands out from the ground";
}

TEST_F(BattleCaptureTest, FordOfAshAtThePersonsFirstTurn) { checkFirstTurn("ford_of_ash"); }

// The battle's first frame uploads only the sheets it draws. One shown later (the scenery out of
// the first view, seen once the whole map is) goes up as it is first drawn and looks as it does
// once everything is up; the rest go up one a frame.
TEST_F(BattleCaptureTest, SheetsTheFirstFrameDoesNotDrawShowWhenFirstDrawnAndGoUpInTheNextFrames) {
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  const auto pending = [] {
    int count = 0;
    gx::GxDictionaryEntry* entry = nullptr;
    GX_DICT_FOREACH(gx::GxTextureCache::sharedTextureCache()->snapshotTextures(), entry) {
      count += static_cast<gx::GxTexture2D*>(entry->getObject())->isUploadPending() ? 1 : 0;
    }
    return count;
  };
  frames(1);
  const int waiting = pending();
  ASSERT_GT(waiting, 0) << "the first frame uploads only what it draws";
  showWholeMap();
  const gxtest::CapturedImage drawnAtOnce = gxtest::drawStillFrame();
  EXPECT_LT(pending(), waiting) << "the whole map draws sheets the first view did not";
  gx::GxTextureCache::sharedTextureCache()->uploadPendingTextures(waiting);
  const gxtest::CapturedImage drawnLater = gxtest::drawStillFrame();
  ASSERT_EQ(drawnAtOnce.pixels.size(), drawnLater.pixels.size());
  EXPECT_TRUE(drawnAtOnce.pixels == drawnLater.pixels) << "a sheet first drawn in a frame shows in it";
  endRun();
  launch("ford_of_ash");
  if (HasFatalFailure()) return;
  frames(1);
  const int left = pending();
  frames(left);
  EXPECT_EQ(pending(), 0) << "one a frame after the first";
}

TEST_F(BattleCaptureTest, TutorialCrossingShowsWhereTheSelectedUnitCanGo) {
  launch("tutorial_crossing");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pumpToFirstTurn(kFrameBound)) << "the person's first turn never became playable";
  frames(kSettleFrames);
  checkMovementRange();
}

}  // namespace
