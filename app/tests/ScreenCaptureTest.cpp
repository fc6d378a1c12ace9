#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoadPlayer.h"
#include "WorldMapStart.h"
#include "battle/ArenaLocationData.h"
#include "battle/ai/AiPlayer.h"
#include "data/SheetPreload.h"
#include "data/TextureLookup.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/AbilityItem.h"
#include "hud/AbilityOverview.h"
#include "hud/AbilitySlotPortrait.h"
#include "hud/AbilitySlotView.h"
#include "hud/BattleScreenServices.h"
#include "hud/MoneyBox.h"
#include "hud/MoneyExpBox.h"
#include "hud/QuestObjectiveFrame.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxEGLView.h"
#include "scenes/IntroScene.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LevelEndUnlockEffect.h"
#include "scenes/LevelEndXpBar.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/LibraryDelegate.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ArenaSelectionItem.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopItem.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopLayer.h"
#include "shop/ShopPopup.h"
#include "shop/ShopScene.h"
#include "shop/TextItemListPopup.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "solvane/gx/StretchBox.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButtonCosts.h"
#include "ui/PlusButton.h"
#include "ui/ScrollMenu.h"
#include "worldmap/GroupLayer.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/GroupOverview.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/LocationNameScroll.h"
#include "worldmap/TravelPopup.h"
#include "worldmap/UpgradeLayer.h"
#include "worldmap/UpgradeScreen.h"

namespace screen_capture_test {

// The menu's play button, a skeleton without a size of its own, around its origin.
const gx::GxSize kMenuPlayExtent(160, 80);
// The middle of the logo's lettering, in the logo skeleton's units.
const gx::GxSize kTitleExtent(220, 30);
// Rows of the 960 × 640 window that a short number stands tall at least, to be read at a glance.
constexpr int kReadableTextRows = 11;
// The game's intro as the start-up plays it.
constexpr const char* kIntroScript = "gfx/cinegraphs/intro/intro_sequence_standard.csv";
// The share of neighbouring pixels apart in light that only a painted picture shows (flat shapes:
// about 2 %).
constexpr double kPaintedShare = 0.05;
// Frames drawn on a reached screen before its capture, so that what is made at drawing time
// (label textures, render targets) exists.
constexpr int kDrawnSettleFrames = 10;
// Frames for the arena's screens to come in.
constexpr int kArenaScreenBound = 1500;

/// A rectangle of a capture in pixels, rows counted from the top; right and bottom exclusive.
struct CaptureBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int area() const { return std::max(right - left, 0) * std::max(bottom - top, 0); }
};

/// The node and every parent are visible.
bool shownOnStage(gx::GxNode* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

/// Window points in the capture's pixels: the box around the points.
CaptureBox boxAround(const std::vector<gx::GxPoint>& corners, const gxtest::CapturedImage& image) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float scale = static_cast<float>(image.width) / window.width;
  CaptureBox box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const gx::GxPoint& at : corners) {
    box.left = std::min(box.left, static_cast<int>(std::floor(at.x * scale)));
    box.right = std::max(box.right, static_cast<int>(std::ceil(at.x * scale)));
    box.top = std::min(box.top, static_cast<int>(std::floor((window.height - at.y) * scale)));
    box.bottom = std::max(box.bottom, static_cast<int>(std::ceil((window.height - at.y) * scale)));
  }
  return box;
}

/// A rectangle of the node's space in the capture.
CaptureBox captureRect(gx::GxNode* node, const gx::GxRect& rect, const gxtest::CapturedImage& image) {
  std::vector<gx::GxPoint> corners;
  for (const gx::GxPoint corner : {gx::GxPoint(rect.getMinX(), rect.getMinY()), gx::GxPoint(rect.getMaxX(), rect.getMinY()),
                                   gx::GxPoint(rect.getMinX(), rect.getMaxY()), gx::GxPoint(rect.getMaxX(), rect.getMaxY())})
    corners.push_back(node->convertToWorldSpace(corner));
  return boxAround(corners, image);
}

/// The node's content rectangle in the capture; a node without a size of its own is given
/// `extent` around its origin.
CaptureBox captureBox(gx::GxNode* node, const gxtest::CapturedImage& image, gx::GxSize extent = gx::GxSize()) {
  if (extent.width > 0) {
    const gx::GxPoint origin = node->convertToWorldSpace(gx::GxPoint());
    return boxAround({origin + gx::GxPoint(-extent.width / 2, -extent.height / 2),
                      origin + gx::GxPoint(extent.width / 2, extent.height / 2)},
                     image);
  }
  const gx::GxSize size = node->getContentSize();
  return captureRect(node, gx::GxRect(0, 0, size.width, size.height), image);
}

double luminance(const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

/// The share of the box's pixels that are gold: bright and warm, red at least as strong as green
/// and blue well below both (grey stone, green and red are not).
double goldShare(const gxtest::CapturedImage& image, const CaptureBox& box) {
  int gold = 0, all = 0;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y) {
    for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x) {
      const unsigned char* p = image.at(x, y);
      ++all;
      if (p[0] > 130 && p[1] > 80 && p[0] >= p[1] && p[0] - p[2] > 50 && p[1] - p[2] > 25) ++gold;
    }
  }
  return all ? static_cast<double>(gold) / all : 0;
}

bool insideCapture(const CaptureBox& box, const gxtest::CapturedImage& image) {
  // A pixel of slack for a picture's smoothed edge on the window's border.
  return box.left >= -2 && box.top >= -2 && box.right <= image.width + 2 && box.bottom <= image.height + 2;
}

/// The pixel of the capture under a point of the node's space.
const unsigned char* capturedAt(gx::GxNode* node, const gx::GxPoint& at, const gxtest::CapturedImage& image) {
  const CaptureBox box = boxAround({node->convertToWorldSpace(at)}, image);
  return image.at(std::clamp(box.left, 0, image.width - 1), std::clamp(box.top, 0, image.height - 1));
}

/// The banner's band under its name runs on through the joints of its three pieces, in the
/// colour of its middle; drawn with `cover` (what may stand over it) hidden.
void expectUnbrokenBanner(vorrak::LocationNameScroll* scroll, gx::GxNode* cover) {
  const bool shown = cover->isVisible();
  cover->setVisible(false);
  const gxtest::CapturedImage image = gxtest::drawStillFrame();
  cover->setVisible(shown);
  // A row of the band below the label, clear of the gold rim.
  constexpr float kBandRow = 4;
  const float half = scroll->getLabel()->getContentSize().width / 2;
  gx::GxNode* banner = scroll->getBanner();
  const unsigned char* middle = capturedAt(banner, gx::GxPoint(0, kBandRow), image);
  int worst = 0;
  for (const float joint : {-half, half}) {
    for (float x = joint - 3; x <= joint + 3; x += 0.25f) {
      const unsigned char* p = capturedAt(banner, gx::GxPoint(x, kBandRow), image);
      worst = std::max(worst, std::abs(p[0] - middle[0]) + std::abs(p[1] - middle[1]) + std::abs(p[2] - middle[2]));
    }
  }
  EXPECT_LT(worst, 40) << "a seam in the name banner";
}

/// The node's content rectangle in the window's points.
gx::GxRect pointBox(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  for (const gx::GxPoint corner :
       {gx::GxPoint(0, 0), gx::GxPoint(size.width, 0), gx::GxPoint(0, size.height), gx::GxPoint(size.width, size.height)}) {
    const gx::GxPoint at = node->convertToWorldSpace(corner);
    left = std::min(left, at.x);
    right = std::max(right, at.x);
    bottom = std::min(bottom, at.y);
    top = std::max(top, at.y);
  }
  return gx::GxRect(left, bottom, right - left, top - bottom);
}

/// The union of the boxes of the node and of its shown, not transparent parts that have a size:
/// the node as drawn, with what sticks out of it.
gx::GxRect drawnBox(gx::GxNode* node) {
  gx::GxRect box = pointBox(node);
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(node->getChildren(), child) {
    auto* part = dynamic_cast<gx::GxNode*>(child);
    if (!part || !part->isVisible()) continue;
    if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(part); colour && colour->getOpacity() == 0) continue;
    const gx::GxRect inner = drawnBox(part);
    if (inner.size.width <= 0 || inner.size.height <= 0) continue;
    if (box.size.width <= 0 || box.size.height <= 0) {
      box = inner;
      continue;
    }
    const float left = std::min(box.getMinX(), inner.getMinX()), bottom = std::min(box.getMinY(), inner.getMinY());
    box = gx::GxRect(left, bottom, std::max(box.getMaxX(), inner.getMaxX()) - left,
                     std::max(box.getMaxY(), inner.getMaxY()) - bottom);
  }
  return box;
}

std::string describe(const gx::GxRect& box) {
  return std::to_string(static_cast<int>(box.getMinX())) + "," + std::to_string(static_cast<int>(box.getMinY())) +
         " to " + std::to_string(static_cast<int>(box.getMaxX())) + "," +
         std::to_string(static_cast<int>(box.getMaxY()));
}

/// The two boxes share more than a point's sliver in both directions.
bool overlapping(const gx::GxRect& a, const gx::GxRect& b) {
  const float wide = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float high = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return wide > 1 && high > 1;
}

/// Within the window, a point of slack for smoothed edges.
bool insideWindow(const gx::GxRect& box) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  return box.getMinX() >= -1 && box.getMinY() >= -1 && box.getMaxX() <= window.width + 1 &&
         box.getMaxY() <= window.height + 1;
}

/// The capture as an opaque PNG file; the pixels' alpha is whatever the blending left.
void writeCapture(const gxtest::CapturedImage& image, const std::string& name) {
  const std::filesystem::path folder(VORRAK_SCREEN_CAPTURE_DIR);
  std::filesystem::create_directories(folder);
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) rgb.insert(rgb.end(), image.at(x, y), image.at(x, y) + 3);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) << path;
}

/// The screens a player meets, each reached as the game reaches it, drawn and read back: the
/// frame is not blank, and the elements the screen places draw at their nodes' places.
class ScreenCaptureTest : public vorrak::apptest::RoadPlayer {
 protected:
  void TearDown() override {
    vorrak::LibraryDelegate::setAdNetworkOverride(std::nullopt);
    useWindow(960, 640);
    RoadPlayer::TearDown();
    vorrak::GameScene::setComputerPlayerMaker(nullptr);
  }

  /// The game's view as a window of that many pixels shows it: the height is 320 points, the
  /// width follows. Drawn frames stay 960 × 640 pixels, so other sizes are checked by the nodes'
  /// places only.
  static void useWindow(int width, int height) {
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    if (view->getFrameSize().equals(gx::GxSize(width, height))) return;
    const gx::GxSize design = view->getDesignResolutionSize();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (design.width > 0) view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  }

  /// The parts of `above` as drawn lie in the window and clear of every node of `below`, which
  /// lie in the window too.
  static void expectClear(const std::vector<gx::GxNode*>& above, const std::vector<gx::GxNode*>& below,
                          const std::string& name) {
    SCOPED_TRACE(name);
    for (gx::GxNode* low : below) {
      EXPECT_TRUE(insideWindow(pointBox(low))) << "a slot outside the window: " << describe(pointBox(low));
    }
    for (gx::GxNode* high : above) {
      const gx::GxRect box = drawnBox(high);
      for (gx::GxNode* low : below) {
        EXPECT_FALSE(overlapping(box, pointBox(low)))
            << "a card " << describe(box) << " under a slot " << describe(pointBox(low));
      }
    }
  }

  /// The list's cards that reach into the window.
  static std::vector<gx::GxNode*> cardsInSight(vorrak::ItemSelection* list) {
    std::vector<gx::GxNode*> cards;
    const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
    for (vorrak::ItemSelectionItem* card : list->getItems()) {
      if (shownOnStage(card) && overlapping(pointBox(card), gx::GxRect(0, 0, window.width, window.height)))
        cards.push_back(card);
    }
    return cards;
  }

  /// The party screen: its cards above the party's slots, and a picture in every filled slot.
  static void expectPartyLayout(vorrak::GroupLayer* layer, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_NE(layer->getOverview(), nullptr);
    std::vector<gx::GxNode*> slots;
    int filled = 0;
    for (vorrak::GroupMemberPortrait* slot : layer->getOverview()->getPortraits()) {
      slots.push_back(slot);
      if (!slot->getCharacter()) continue;
      ++filled;
      gx::GxNode* picture = slot->getPicture();
      ASSERT_NE(picture, nullptr) << "filled slot " << filled;
      EXPECT_GT(pointBox(picture).size.height, pointBox(slot).size.height / 2) << "no portrait in filled slot " << filled;
    }
    EXPECT_GE(filled, 1) << "the party's first member";
    std::vector<gx::GxNode*> cards = cardsInSight(layer->getItemSelection());
    EXPECT_GE(cards.size(), 2u);
    gx::GxNode* dots = layer->getItemSelection()->getPageIndicator();
    if (dots && shownOnStage(dots)) cards.push_back(dots);
    expectClear(cards, slots, "party cards, page dots and slots");
    ASSERT_TRUE(layer->getMoneyBox() && layer->getHealButton());
    const gx::GxRect money = drawnBox(layer->getMoneyBox()), heal = pointBox(layer->getHealButton());
    EXPECT_FALSE(overlapping(money, heal)) << "the money box " << describe(money) << " over heal-all " << describe(heal);
    EXPECT_TRUE(insideWindow(heal)) << "heal-all " << describe(heal);
  }

  /// The ability screen of the party's way into a battle: its cards above the portraits and the
  /// slots, which lie side by side in the window.
  static void expectAbilityLayout(vorrak::UpgradeLayer* layer, const std::string& name) {
    SCOPED_TRACE(name);
    std::vector<gx::GxNode*> portraits(layer->getPortraitRow()->getPortraits().begin(),
                                       layer->getPortraitRow()->getPortraits().end());
    std::vector<vorrak::AbilitySlotPortrait*> found;
    collect(layer->getSlotPanel(), found);
    std::vector<gx::GxNode*> slots(found.begin(), found.end());
    ASSERT_EQ(slots.size(), 3u);
    std::vector<gx::GxNode*> row = portraits;
    row.insert(row.end(), slots.begin(), slots.end());
    const std::vector<gx::GxNode*> cards = cardsInSight(layer->getItemSelection());
    EXPECT_GE(cards.size(), 2u);
    expectClear(cards, row, "ability cards, portraits and slots");
    for (gx::GxNode* card : cards) {
      auto* ability = dynamic_cast<vorrak::AbilityItem*>(card);
      if (!ability || !shownOnStage(ability->getPriceButton())) continue;
      const gx::GxRect paper = pointBox(ability->getPaper()), price = drawnBox(ability->getPriceButton());
      EXPECT_TRUE(price.getMinX() >= paper.getMinX() && price.getMaxX() <= paper.getMaxX())
          << "a price " << describe(price) << " wider than its card " << describe(paper);
    }
    for (gx::GxNode* slot : slots) {
      for (gx::GxNode* portrait : portraits) {
        EXPECT_FALSE(overlapping(pointBox(slot), pointBox(portrait)))
            << "slot " << describe(pointBox(slot)) << " on portrait " << describe(pointBox(portrait));
      }
    }
  }

  /// Every filled slot's portrait keeps within its round frame: the corners of the portrait's
  /// square look the same drawn with it and without it.
  static void expectRoundPortraits(const std::vector<vorrak::GroupMemberPortrait*>& slots, const std::string& name) {
    SCOPED_TRACE(name);
    int filled = 0;
    for (vorrak::GroupMemberPortrait* slot : slots) {
      gx::GxNode* picture = slot->getPicture();
      if (!slot->getCharacter() || !picture) continue;
      ++filled;
      const gxtest::CapturedImage with = gxtest::drawStillFrame();
      picture->setVisible(false);
      const gxtest::CapturedImage without = gxtest::drawStillFrame();
      picture->setVisible(true);
      const gx::GxSize size = picture->getContentSize();
      // Squares at the corners, wholly outside the circle the square holds.
      const float side = 0.12f * size.width;
      int changed = 0, all = 0;
      for (const gx::GxPoint corner : {gx::GxPoint(0, 0), gx::GxPoint(size.width - side, 0),
                                       gx::GxPoint(0, size.height - side),
                                       gx::GxPoint(size.width - side, size.height - side)}) {
        const CaptureBox box = captureRect(picture, gx::GxRect(corner.x, corner.y, side, side), with);
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, with.height); ++y) {
          for (int x = std::max(box.left, 0); x < std::min(box.right, with.width); ++x) {
            const unsigned char *a = with.at(x, y), *b = without.at(x, y);
            ++all;
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
          }
        }
      }
      EXPECT_LT(changed, all / 20 + 1) << slot->getCharacter()->getId() << ": the portrait's square corners show";
    }
    EXPECT_GE(filled, 1);
  }

  void walkLevelEnd(bool drawn);

  /// Runs the scene in place of the current one and lets it come in.
  void show(gx::GxScene* scene) {
    ASSERT_NE(scene, nullptr);
    gx::GxDirector::sharedDirector()->replaceScene(scene);
    frames(60);
  }

  /// Runs a few frames with drawing on, captures the screen into the build folder and checks it
  /// is a picture: neither blank nor one colour.
  void captureScreen(const std::string& name) {
    SCOPED_TRACE(name);
    gx::GxFrameDriverOptions drawing = options;
    drawing.skipDrawing = false;
    drawing.runFrames = kDrawnSettleFrames;
    driver.caller()->setOptions(drawing);
    driver.caller()->run();
    driver.caller()->setOptions(options);
    const gxtest::CapturedImage image = gxtest::drawStillFrame();
    ASSERT_GT(image.width, 0) << "no frame was read";
    writeCapture(image, name);
    // Colours quantised to four bits a channel: the commonest may not cover the screen.
    std::map<int, int> colours;
    double sum = 0, squares = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const unsigned char* p = image.at(x, y);
        ++colours[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
        const double light = luminance(p);
        sum += light;
        squares += light * light;
      }
    }
    const int all = image.width * image.height;
    int commonest = 0;
    for (const auto& [colour, count] : colours) commonest = std::max(commonest, count);
    const double mean = sum / all;
    const double spread = std::sqrt(std::max(squares / all - mean * mean, 0.0));
    EXPECT_LT(commonest, all / 2) << "one colour covers half the screen";
    EXPECT_GT(colours.size(), 64u) << "hardly any colours";
    EXPECT_GT(spread, 12) << "a flat screen";
    EXPECT_GT(mean, 20) << "a dark screen";
  }

  /// A frame with the shown node and one with it hidden.
  static void drawWithAndWithout(gx::GxNode* node, gxtest::CapturedImage& with, gxtest::CapturedImage& without) {
    ASSERT_NE(node, nullptr) << "not made";
    ASSERT_TRUE(shownOnStage(node)) << "hidden";
    with = gxtest::drawStillFrame();
    node->setVisible(false);
    without = gxtest::drawStillFrame();
    node->setVisible(true);
    ASSERT_GT(with.width, 0);
  }

  /// The popup of that kind on top of the stack once it has faded in, captured under the name;
  /// null when none comes.
  template <class Popup, class Stack>
  Popup* shownPopup(Stack* stack, const std::string& name) {
    if (!pumpUntil([&] { return dynamic_cast<Popup*>(stack->getTopState()) != nullptr; }, kStepFrames)) return nullptr;
    frames(60);
    captureScreen(name);
    return dynamic_cast<Popup*>(stack->getTopState());
  }

  /// The node is shown, lies in the window and draws there: a frame with it and one without it
  /// differ in at least the share `least` of its box, and hardly outside it, unless the node
  /// `holdsMore`: parts of its own around its box.
  static void expectElement(gx::GxNode* node, const std::string& name, gx::GxSize extent = gx::GxSize(),
                            bool holdsMore = false, float least = 0.1f) {
    SCOPED_TRACE(name);
    gxtest::CapturedImage with, without;
    drawWithAndWithout(node, with, without);
    if (HasFatalFailure()) return;
    const CaptureBox box = captureBox(node, with, extent);
    ASSERT_GT(box.area(), 0) << "no size on the screen";
    EXPECT_TRUE(insideCapture(box, with)) << "outside the window: " << box.left << "," << box.top << " to "
                                          << box.right << "," << box.bottom;
    int inside = 0, outside = 0;
    int seenLeft = with.width, seenRight = -1, seenTop = with.height, seenBottom = -1;
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const unsigned char* a = with.at(x, y);
        const unsigned char* b = without.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24) continue;
        seenLeft = std::min(seenLeft, x);
        seenRight = std::max(seenRight, x + 1);
        seenTop = std::min(seenTop, y);
        seenBottom = std::max(seenBottom, y + 1);
        const bool in = x >= box.left - 2 && x < box.right + 2 && y >= box.top - 2 && y < box.bottom + 2;
        ++(in ? inside : outside);
      }
    }
    EXPECT_GT(inside, static_cast<int>(static_cast<float>(box.area()) * least)) << "drawn in too little of its box " << box.left << "," << box.top << " to "
                                       << box.right << "," << box.bottom;
    // A glow or a shadow may reach a little past the box.
    if (!holdsMore)
      EXPECT_LT(outside, inside / 4 + 1) << "drawn away from its box " << box.left << "," << box.top << " to "
                                       << box.right << "," << box.bottom << ", within " << seenLeft << ","
                                       << seenTop << " to " << seenRight << "," << seenBottom;
  }

  /// The label's text stands out from what lies under it: where its glyphs change the frame, the
  /// brightest share of them differs in brightness from the ground by a readable amount.
  static void expectReadable(gx::GxNode* label, const std::string& name) {
    SCOPED_TRACE(name);
    gxtest::CapturedImage with, without;
    drawWithAndWithout(label, with, without);
    if (HasFatalFailure()) return;
    const CaptureBox box = captureBox(label, with);
    std::vector<double> contrast;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, with.height); ++y) {
      for (int x = std::max(box.left, 0); x < std::min(box.right, with.width); ++x) {
        const double d = std::abs(luminance(with.at(x, y)) - luminance(without.at(x, y)));
        if (d > 2) contrast.push_back(d);
      }
    }
    ASSERT_GT(contrast.size(), 20u) << "the text hardly draws";
    // The glyphs' cores, not their smoothed edges.
    std::sort(contrast.begin(), contrast.end());
    const double core = contrast[contrast.size() * 9 / 10];
    EXPECT_GT(core, 90) << "text and ground too alike";
  }

  /// Light letters on a dark ground fill the rectangle of the node's space: a good share of its
  /// pixels is bright and a good share dark (an empty plate is one or the other).
  static void expectLettering(gx::GxNode* node, const gx::GxRect& rect, const std::string& name) {
    SCOPED_TRACE(name);
    const gxtest::CapturedImage image = gxtest::drawStillFrame();
    ASSERT_GT(image.width, 0);
    const CaptureBox box = captureRect(node, rect, image);
    ASSERT_TRUE(box.area() > 0 && insideCapture(box, image)) << box.left << "," << box.top << " to " << box.right
                                                             << "," << box.bottom;
    int bright = 0, dark = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const double light = luminance(image.at(x, y));
        bright += light > 170;
        dark += light < 90;
      }
    }
    EXPECT_GT(bright, box.area() / 10) << "hardly any light letters";
    EXPECT_GT(dark, box.area() / 10) << "hardly any dark ground between them";
  }

  /// The lowest window height the node's children cover: the bottom edge of a top bar.
  static float lowestEdgeOfChildren(gx::GxNode* bar) {
    float bottom = gx::GxDirector::sharedDirector()->getWinSize().height;
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(bar->getChildren(), child) {
      auto* node = dynamic_cast<gx::GxNode*>(child);
      if (node && node->isVisible()) bottom = std::min(bottom, bar->convertToWorldSpace(node->boundingBox().origin).y);
    }
    return bottom;
  }

  /// The rows of the capture (at the window's size) that the node's drawing changes: how tall
  /// its text stands on the screen.
  static int inkRows(gx::GxNode* node) {
    gxtest::CapturedImage with, without;
    drawWithAndWithout(node, with, without);
    int rows = 0;
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const unsigned char* a = with.at(x, y);
        const unsigned char* b = without.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

  /// Every child of the node, at any depth, of that kind.
  template <typename Kind>
  static void collect(gx::GxNode* node, std::vector<Kind*>& found) {
    if (auto* match = dynamic_cast<Kind*>(node)) found.push_back(match);
    gx::GxObject* child = nullptr;
    GX_ARRAY_FOREACH(node->getChildren(), child) {
      if (auto* childNode = dynamic_cast<gx::GxNode*>(child)) collect(childNode, found);
    }
  }
  static bool wholeOnScreen(gx::GxNode* node) {
    const gxtest::CapturedImage image = gxtest::drawStillFrame();
    return insideCapture(captureBox(node, image), image);
  }

  /// The world map on a new profile as `vorrak --worldmap` starts it, taking touches.
  void reachWorldMap() {
    launchWith([] { return vorrak::WorldMapStart(0).start(); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settleOnMap()) << "the map never took touches";
    // The map may still glide to the party once it takes touches.
    gx::GxPoint last(-1, -1);
    ASSERT_TRUE(pumpUntil(
        [&] {
          const gx::GxPoint now = mapLayer()->getMapRoot()->convertToWorldSpace(gx::GxPoint());
          const bool still = now.equals(last);
          last = now;
          return still;
        },
        kStepFrames))
        << "the map never came to rest";
    // A second on the map, as a person looks at it: its buttons take a press only half a
    // second after they were made.
    frames(60);
  }

  /// The game's data and menu sheets loaded as the splash scene leaves them, then the arena's
  /// selection as the menu's arena button opens it.
  void reachArena() {
    launchWith([] {
      vorrak::BattleStart::loadGameData();
      for (const vorrak::SheetPreloadEntry& sheet : vorrak::getMenuSheets()) {
        if (gx::GxTexture2D* texture = vorrak::loadTextureByBaseName(sheet.path, sheet.pixelFormat))
          solvane::loadSpriteSheet(sheet.path, texture, false);
      }
      vorrak::GameScene::setComputerPlayerMaker([]() -> vorrak::Player* { return new vorrak::AiPlayer(); });
      vorrak::ArenaLocationData::setArenaUnlocked(true);
      gx::GxDirector::sharedDirector()->runWithScene(gx::GxScene::create());
      vorrak::openArena();
      return true;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pumpUntil([] { return arenaSelection() != nullptr; }, kArenaScreenBound)) << "no arena selection";
    frames(60);  // its cards have come in
  }
  static vorrak::ArenaSelectionScene* arenaSelection() {
    return dynamic_cast<vorrak::ArenaSelectionScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  }
};

/// The battle's services as the game installs them, with a world map that is only noted.
class NoWorldMapServices : public vorrak::BattleScreenServices {
 public:
  gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<vorrak::BookmarkSavegame> bookmark) override {
    return gx::GxScene::create();
  }
};

// The main menu: its play button in the middle and the small buttons down its side; the shop
// behind one of them shows its offers.
TEST_F(ScreenCaptureTest, TheMainMenuAndTheShopShowTheirButtonsAndOffers) {
  vorrak::MainMenuScene* shown = reachMenu();
  ASSERT_NE(shown, nullptr);
  captureScreen("main_menu");
  expectElement(shown->getPlayButton(), "menu: play", kMenuPlayExtent);
  // The logo's banner carries the game's name around its bone "title".
  spine::GxSpineSkeletonNode* logo = shown->getLogo();
  ASSERT_NE(logo, nullptr);
  const gx::GxAffineTransform title = logo->getBoneTransform("title");
  ASSERT_NE(title.a, 0) << "the logo has no title";
  expectLettering(logo, gx::GxRect(title.tx - kTitleExtent.width / 2, title.ty - kTitleExtent.height / 2,
                                   kTitleExtent.width, kTitleExtent.height),
                  "menu: title");
  int visible = 0;
  for (const auto* side : {&shown->getLeftButtons(), &shown->getRightButtons()}) {
    for (vorrak::MenuButton* button : *side) {
      if (!shownOnStage(button)) continue;
      ++visible;
      expectElement(button, "menu: small button " + std::to_string(visible));
    }
  }
  EXPECT_GE(visible, 3) << "replay, options and shop at least";

  ASSERT_EQ(shown->getRightButtons().size(), 5u);
  pressNode(shown->getRightButtons()[4]);
  vorrak::ShopScene* shop = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        shop = dynamic_cast<vorrak::ShopScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
        return shop != nullptr;
      },
      kStepFrames))
      << "the shop button opens the shop";
  frames(90);  // its cards have come in
  captureScreen("shop");
  vorrak::ShopLayer* layer = shop->getShopLayer();
  expectElement(layer->getMoneyBox(), "shop: money box");
  int offers = 0;
  for (vorrak::ShopItem* offer : layer->getOffers()) {
    // The row scrolls: the offers wholly in the window are checked.
    if (!shownOnStage(offer) || !wholeOnScreen(offer)) continue;
    ++offers;
    expectElement(offer, "shop: offer " + std::to_string(offers));
    if (offer->getBuyButton()) expectElement(offer->getBuyButton(), "shop: buy button " + std::to_string(offers));
  }
  EXPECT_GE(offers, 2) << "the window shows a row of offers";
}

// The world map: its four corner buttons, the gold and experience box and the locations in
// sight; the party button leads to the party selection with its slots and play button.
TEST_F(ScreenCaptureTest, TheWorldMapAndThePartySelectionShowTheirButtonsAndSlots) {
  reachWorldMap();
  ASSERT_FALSE(HasFatalFailure());
  captureScreen("world_map");
  vorrak::WorldMapLayer* layer = mapLayer();
  std::vector<vorrak::KTZButton*> buttons;
  collect(layer, buttons);
  EXPECT_EQ(buttons.size(), 4u) << "menu, shop, party and arena";
  vorrak::KTZButton* partyButton = nullptr;
  for (vorrak::KTZButton* button : buttons) {
    expectElement(button, "map: corner button " + std::to_string(button->getCorner()));
    if (button->getCorner() == 2) partyButton = button;
  }
  std::vector<vorrak::MoneyExpBox*> boxes;
  collect(layer, boxes);
  ASSERT_EQ(boxes.size(), 1u) << "the map's gold and experience box";
  expectElement(boxes.front(), "map: money box");
  // The map's markers, the overlays that may lie over them put aside: the objective frame slides
  // in over the map's right side, the subtitle over its bottom.
  std::vector<gx::GxNode*> overlays{layer->getHudNode(), layer->getObjectiveFrame(), layer->getSubtitle()};
  overlays.insert(overlays.end(), buttons.begin(), buttons.end());
  for (gx::GxNode* overlay : overlays) {
    if (overlay) overlay->setVisible(false);
  }
  int markers = 0;
  for (vorrak::Location* location : layer->getLocations()) {
    gx::GxNode* icon = location->getIcon();
    if (location->getKind() != vorrak::Location::kKindFixed || !icon || !shownOnStage(icon) || !wholeOnScreen(icon))
      continue;
    ++markers;
    expectElement(icon, "map: location " + location->getId());
  }
  EXPECT_GT(markers, 0) << "a location in sight of the party";
  for (gx::GxNode* overlay : overlays) {
    if (overlay) overlay->setVisible(true);
  }

  ASSERT_NE(partyButton, nullptr);
  pressNode(partyButton->getButton());
  vorrak::GroupSelection* party = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        party = dynamic_cast<vorrak::GroupSelection*>(gx::GxDirector::sharedDirector()->getRunningScene());
        return party != nullptr;
      },
      kStepFrames))
      << "the party button opens the party selection";
  frames(60);
  captureScreen("group_selection");
  vorrak::GroupLayer* group = party->getLayer();
  ASSERT_NE(group->getOverview(), nullptr);
  int slots = 0;
  for (vorrak::GroupMemberPortrait* slot : group->getOverview()->getPortraits()) {
    expectElement(slot, "party: slot " + std::to_string(++slots));
  }
  EXPECT_GE(slots, 4) << "the party's slots";
  expectElement(group->getPlayButton(), "party: play");
  expectElement(group->getBackButton(), "party: back");
  expectElement(group->getMoneyBox(), "party: money box");
}

// A location chosen just under the world map's top bar: its name banner stands clear of the bar,
// readable; the journey's offer shows its difficulty readably, and the fast-travel offer's price
// button carries its gold coin.
TEST_F(ScreenCaptureTest, ALocationUnderTheTopBarShowsItsNameAndItsJourneyOfferReadably) {
  reachWorldMap();
  ASSERT_FALSE(HasFatalFailure());
  vorrak::WorldMapLayer* layer = mapLayer();
  const float barBottom = lowestEdgeOfChildren(layer->getHudNode());
  layer->setFollowParty(false);
  std::vector<vorrak::Location*> candidates;
  for (vorrak::Location* location : layer->getLocations()) {
    if (location->getKind() == vorrak::Location::kKindFixed && location->getIcon() && shownOnStage(location->getIcon()))
      candidates.push_back(location);
  }
  // Nearest the map's top first: those can stand just under the bar.
  std::sort(candidates.begin(), candidates.end(),
            [](vorrak::Location* a, vorrak::Location* b) { return a->getPositionY() > b->getPositionY(); });
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  vorrak::Location* chosen = nullptr;
  for (vorrak::Location* location : candidates) {
    const float scale = layer->getMapScale();
    const gx::GxPoint at = location->getPosition();
    layer->setMapPosition(layer->clampMapPosition(
        gx::GxPoint(window.width / 2 - at.x * scale, barBottom - 10 - at.y * scale), scale));
    frames(2);
    const float centre = location->getParent()->convertToWorldSpace(at).y;
    if (centre > barBottom - 4 || centre < barBottom - 60) continue;
    pressNode(location->getIcon());
    frames(30);
    if (location->getSelectionState() != vorrak::kLocationNotSelected) {
      chosen = location;
      break;
    }
  }
  ASSERT_NE(chosen, nullptr) << "no location could be chosen just under the bar";
  std::vector<vorrak::LocationNameScroll*> scrolls;
  collect(layer->getMapRoot(), scrolls);
  auto scroll = std::find_if(scrolls.begin(), scrolls.end(),
                             [&](vorrak::LocationNameScroll* each) { return each->getLocation() == chosen; });
  ASSERT_NE(scroll, scrolls.end()) << "the location has no name banner";
  captureScreen("world_map_location_chosen");
  gx::GxNode* name = (*scroll)->getLabel();
  ASSERT_NE(name, nullptr);
  const gxtest::CapturedImage image = gxtest::drawStillFrame();
  const CaptureBox below = boxAround({gx::GxPoint(0, barBottom)}, image);
  EXPECT_GE(captureBox(name, image).top, below.top - 1) << "the name lies under the top bar";
  expectReadable(name, "map: the chosen location's name");
  expectUnbrokenBanner(*scroll, layer->getObjectiveFrame());

  // A journey to a location that is open: its first tap chooses it, the second offers the way.
  vorrak::TravelPopup* journey = nullptr;
  for (vorrak::Location* location : candidates) {
    const float scale = layer->getMapScale();
    const gx::GxPoint at = location->getPosition();
    layer->setMapPosition(layer->clampMapPosition(
        gx::GxPoint(window.width / 2 - at.x * scale, window.height / 2 - at.y * scale), scale));
    frames(2);
    for (int tap = 0; tap < 3 && !layer->getTopState(); ++tap) {
      pressNode(location->getIcon());
      frames(20);
    }
    if (dynamic_cast<vorrak::TravelPopup*>(layer->getTopState())) {
      journey = shownPopup<vorrak::TravelPopup>(layer, "world_map_travel_offer");
      break;
    }
    if (layer->getTopState()) back();
    frames(30);
  }
  ASSERT_NE(journey, nullptr) << "no location offers a journey";
  ASSERT_NE(journey->getBadge(), nullptr);
  expectReadable(journey->getBadge()->getLabel(), "travel popup: difficulty");
  EXPECT_GE(inkRows(journey->getBadge()->getLabel()), kReadableTextRows) << "the difficulty's number is tiny";
  journey->fastTravelClicked(nullptr);
  if (auto* warning = dynamic_cast<vorrak::DifficultyWarning*>(layer->getTopState())) warning->onPlay(nullptr);
  auto* offer = shownPopup<vorrak::CustomShopItemPopup>(layer, "world_map_fast_travel_offer");
  ASSERT_NE(offer, nullptr) << "the fast-travel offer opens";
  auto* item = dynamic_cast<vorrak::ShopItemCustom*>(offer->getItem());
  ASSERT_TRUE(item && item->getBuyButton() && item->getPriceLabel());
  // The price stands left of the button's middle; its coin at the right end.
  item->getPriceLabel()->setVisible(false);
  const gxtest::CapturedImage priced = gxtest::drawStillFrame();
  item->getPriceLabel()->setVisible(true);
  const gx::GxSize button = item->getBuyButton()->getContentSize();
  const CaptureBox coin = captureRect(item->getBuyButton(),
                                      gx::GxRect(button.width * 0.8f, button.height * 0.3f, button.width * 0.11f,
                                                 button.height * 0.4f),
                                      priced);
  EXPECT_GT(goldShare(priced, coin), 0.4) << "no gold coin on the price button";
}

// A location chosen beside the open objective panel keeps its name in sight: the panel, which
// would cover the name's banner, goes back to its tab, and the banner stands clear of the tab.
TEST_F(ScreenCaptureTest, TheObjectivePanelLeavesTheChosenLocationsNameInSight) {
  reachWorldMap();
  ASSERT_FALSE(HasFatalFailure());
  vorrak::WorldMapLayer* layer = mapLayer();
  layer->setFollowParty(false);
  vorrak::QuestObjectiveFrame* panel = layer->getObjectiveFrame();
  ASSERT_TRUE(panel && panel->getBox());
  std::vector<vorrak::LocationNameScroll*> scrolls;
  collect(layer->getMapRoot(), scrolls);
  vorrak::LocationNameScroll* named = nullptr;
  for (vorrak::Location* location : layer->getLocations()) {
    if (location->getKind() != vorrak::Location::kKindFixed || !location->getIcon() || !shownOnStage(location->getIcon()))
      continue;
    auto scroll = std::find_if(scrolls.begin(), scrolls.end(),
                               [&](vorrak::LocationNameScroll* each) { return each->getLocation() == location; });
    if (scroll == scrolls.end()) continue;
    panel->setState(vorrak::QuestObjectiveFrame::kOpen);
    frames(40);
    const gx::GxRect box = pointBox(panel->getBox());
    // Wanted: the icon just left of the panel, at its height, the banner reaching in under it.
    const gx::GxPoint wanted(box.getMinX() - pointBox(location->getIcon()).size.width / 2 - 4, box.getMidY() - 20);
    const float scale = layer->getMapScale();
    const gx::GxPoint at = location->getPosition();
    layer->setMapPosition(layer->clampMapPosition(wanted - gx::GxPoint(at.x * scale, at.y * scale), scale));
    frames(2);
    // The map stops at its edges: any place where the icon is clear of the panel and its name
    // is not will do.
    if (overlapping(pointBox(location->getIcon()), box) || !insideWindow(pointBox(location->getIcon()))) continue;
    if (!overlapping((*scroll)->getBannerBounds(), box)) continue;
    pressNode(location->getIcon());
    frames(40);
    if (location->getSelectionState() == vorrak::kLocationNotSelected) continue;
    named = *scroll;
    break;
  }
  ASSERT_NE(named, nullptr) << "no location could be chosen beside the panel";
  captureScreen("world_map_name_beside_objectives");
  EXPECT_FALSE(overlapping(named->getBannerBounds(), pointBox(panel->getBox())))
      << "the name " << describe(named->getBannerBounds()) << " under the objectives "
      << describe(pointBox(panel->getBox()));
  EXPECT_EQ(panel->getState(), vorrak::QuestObjectiveFrame::kCollapsed);
  EXPECT_FALSE(overlapping(named->getBannerBounds(), pointBox(panel->getBackground())))
      << "the name " << describe(named->getBannerBounds()) << " under the panel's tab "
      << describe(pointBox(panel->getBackground()));
}

// The party selection as the world map's party button opens it, and the ability screen that
// follows it on the way into a battle, in the default window, a wider and a taller one: the cards
// stand clear of the slot rows along the screen's foot, every slot lies in the window and a filled
// party slot shows the member's portrait.
TEST_F(ScreenCaptureTest, ThePartyAndAbilityScreensKeepTheirCardsAboveTheSlotsInEveryWindow) {
  reachWorldMap();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<vorrak::KTZButton*> buttons;
  collect(mapLayer(), buttons);
  auto partyButton = std::find_if(buttons.begin(), buttons.end(), [](vorrak::KTZButton* b) { return b->getCorner() == 2; });
  ASSERT_NE(partyButton, buttons.end());
  pressNode((*partyButton)->getButton());
  auto partyScreen = [] { return dynamic_cast<vorrak::GroupSelection*>(gx::GxDirector::sharedDirector()->getRunningScene()); };
  ASSERT_TRUE(pumpUntil([&] { return partyScreen() != nullptr; }, kStepFrames)) << "no party selection";
  frames(60);
  captureScreen("party_selection_slots");
  vorrak::GroupLayer* group = partyScreen()->getLayer();
  expectPartyLayout(group, "party 960x640");
  expectRoundPortraits(group->getOverview()->getPortraits(), "party slots");
  for (vorrak::GroupMemberPortrait* slot : group->getOverview()->getPortraits()) {
    if (slot->getCharacter()) expectElement(slot->getPicture(), "party: portrait of " + slot->getCharacter()->getId());
  }
  std::vector<vorrak::Character*> party;
  for (vorrak::Character* member : group->getOverview()->getCharacters()) {
    if (member) party.push_back(member);
  }
  ASSERT_FALSE(party.empty());
  const vorrak::SceneCreator next = [] { return gx::GxScene::create(); };
  show(vorrak::UpgradeScreen::create(party.front(), party, vorrak::SceneCreator(), next));
  auto abilityScreen = [] { return dynamic_cast<vorrak::UpgradeScreen*>(gx::GxDirector::sharedDirector()->getRunningScene()); };
  ASSERT_NE(abilityScreen(), nullptr);
  captureScreen("ability_screen_slots");
  expectAbilityLayout(abilityScreen()->getLayer(), "abilities 960x640");
  expectRoundPortraits(abilityScreen()->getLayer()->getPortraitRow()->getPortraits(), "ability screen's party row");
  std::vector<vorrak::AbilitySlotPortrait*> abilitySlots;
  collect(abilityScreen()->getLayer()->getSlotPanel(), abilitySlots);
  for (vorrak::AbilitySlotPortrait* slot : abilitySlots) expectElement(slot, "abilities: slot");

  const struct {
    int width, height;
  } windows[] = {{1280, 640}, {960, 800}};
  // With an ad network the money box is at its widest: it offers a video beside the gold.
  vorrak::LibraryDelegate::setAdNetworkOverride(true);
  for (const auto& window : windows) {
    const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
    useWindow(window.width, window.height);
    show(vorrak::GroupSelection::create(vorrak::SceneCreator(), next));
    ASSERT_NE(partyScreen(), nullptr);
    expectPartyLayout(partyScreen()->getLayer(), "party " + size);
    show(vorrak::UpgradeScreen::create(party.front(), party, vorrak::SceneCreator(), next));
    ASSERT_NE(abilityScreen(), nullptr);
    expectAbilityLayout(abilityScreen()->getLayer(), "abilities " + size);
  }
}

// The shop popup of the world map's gold box: its offers side by side inside its frame, which
// lies in the window, in the window of 960 x 640 and in a wider and a taller one.
TEST_F(ScreenCaptureTest, TheShopPopupHoldsItsOffersInsideItsFrameInEveryWindow) {
  reachWorldMap();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<vorrak::MoneyExpBox*> boxes;
  collect(mapLayer(), boxes);
  ASSERT_EQ(boxes.size(), 1u);
  pressNode(boxes.front()->getMoneyBox()->getPlusButton());
  auto shown = [] { return dynamic_cast<vorrak::ShopPopup*>(mapLayer()->getTopState()); };
  ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; }, kStepFrames)) << "the gold box's + opens no popup";
  frames(60);
  captureScreen("shop_popup");
  auto expectInside = [](vorrak::ShopPopup* popup, const std::string& name) {
    SCOPED_TRACE(name);
    const gx::GxRect frame = pointBox(popup->getFrame());
    EXPECT_TRUE(insideWindow(frame)) << "the popup " << describe(frame);
    ASSERT_EQ(popup->getOffers().size(), 2u);
    const gx::GxRect first = pointBox(popup->getOffers()[0]);
    const gx::GxRect second = pointBox(popup->getOffers()[1]);
    for (const gx::GxRect& card : {first, second}) {
      EXPECT_TRUE(card.getMinX() >= frame.getMinX() && card.getMaxX() <= frame.getMaxX() &&
                  card.getMinY() >= frame.getMinY() && card.getMaxY() <= frame.getMaxY())
          << "a card " << describe(card) << " out of the popup " << describe(frame);
    }
    EXPECT_FALSE(overlapping(first, second)) << describe(first) << " over " << describe(second);
  };
  expectInside(shown(), "960x640");
  expectElement(shown()->getOffers()[0], "popup: first offer");
  expectElement(shown()->getOffers()[1], "popup: second offer");
  for (const auto& [width, height] : {std::pair(1280, 640), std::pair(960, 800)}) {
    useWindow(width, height);
    vorrak::ShopPopup* popup = vorrak::ShopPopup::create(vorrak::ShopPopup::kReasonMoneyBox);
    ASSERT_NE(popup, nullptr);
    mapLayer()->pushState(popup);
    frames(30);
    expectInside(popup, std::to_string(width) + "x" + std::to_string(height));
  }
}

// A conversation's speaker, cut round, sits within the ring drawn round the portrait.
TEST_F(ScreenCaptureTest, AConversationsPortraitSitsWithinItsRing) {
  launch("tutorial_crossing", "human,computer", true);
  ASSERT_FALSE(HasFatalFailure());
  vorrak::ConversationPopup* talk = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        talk = hud() ? findConversation(hud()) : nullptr;
        return talk && talk->getBox();
      },
      3000))
      << "no conversation";
  frames(40);
  gx::GxSprite* ring = nullptr;
  gx::GxSprite* face = nullptr;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(talk->getBox()->getChildren(), child) {
    auto* sprite = dynamic_cast<gx::GxSprite*>(child);
    gx::GxObject* inner = nullptr;
    if (!sprite || !sprite->getChildren()) continue;
    GX_ARRAY_FOREACH(sprite->getChildren(), inner) {
      if (auto* picture = dynamic_cast<gx::GxSprite*>(inner); picture && picture->getZOrder() < 0) {
        ring = sprite;
        face = picture;
      }
    }
  }
  ASSERT_TRUE(ring && face) << "no portrait in a ring";
  captureScreen("conversation");
  const gx::GxRect outer = pointBox(ring), picture = pointBox(face);
  EXPECT_GT(picture.size.width, outer.size.width / 2) << "no portrait";
  EXPECT_TRUE(picture.getMinX() >= outer.getMinX() - 1 && picture.getMaxX() <= outer.getMaxX() + 1 &&
              picture.getMinY() >= outer.getMinY() - 1 && picture.getMaxY() <= outer.getMaxY() + 1)
      << "the portrait " << describe(picture) << " reaches out of its ring " << describe(outer);
}

/// Wins the tutorial and follows its level end to the last step: with `drawn` the screens are
/// captured and their elements checked drawn too, else only by their nodes' places.
void ScreenCaptureTest::walkLevelEnd(bool drawn) {
  launch("tutorial_crossing", "human,computer", true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pumpToFirstTurnReading(3000)) << "the tutorial's first turn never came";
  NoWorldMapServices services;
  vorrak::ServiceScope<vorrak::GameSceneServices> scope(&services);
  ASSERT_TRUE(winTutorial());
  ASSERT_TRUE(pumpUntil([] { return levelEnd() != nullptr; }, 60)) << "no level end";
  vorrak::LevelEndScene* shown = levelEnd();
  // A reward line first, as it is shown while the bar counts up.
  ASSERT_TRUE(pumpUntil(
      [&] {
        return shown->getRewardTextLabel() && shownOnStage(shown->getRewardTextLabel()) &&
               std::string(shown->getRewardTextLabel()->getString()) != "---";
      },
      2 * kStepFrames))
      << "no reward line; step " << shown->getStep();
  frames(60);
  if (drawn) {
    captureScreen("level_end_rewards");
    expectElement(shown->getRewardTextLabel(), "level end: reward line");
    expectElement(shown->getXpFrame(), "level end: the line's experience");
    expectElement(shown->getGoldFrame(), "level end: the line's gold");
    // The bar holds the level's label above it and the experience's below.
    expectElement(shown->getXpBar(), "level end: experience bar", gx::GxSize(), true);
  }
  // The experience plate hangs over the card's top, clear of the line's text.
  gx::GxNode* xpPlate = shown->getXpLabel()->getParent();
  EXPECT_FALSE(overlapping(pointBox(shown->getRewardTextLabel()), pointBox(xpPlate)))
      << "the reward line " << describe(pointBox(shown->getRewardTextLabel())) << " under the experience plate "
      << describe(pointBox(xpPlate));

  // Until the end: the numbers flying from the card to the bar and the gold box grow to about
  // twice their size on the card, on one line; an unlock's announcement stands on one or two
  // lines at nearly its font's size.
  gx::GxLabelTTF* xpValue = nullptr;
  std::vector<gx::GxLabelTTF*> values;
  collect(shown->getXpFrame(), values);
  ASSERT_FALSE(values.empty());
  xpValue = values.front();
  const float valueHeight = pointBox(xpValue).size.height;
  float flyingHeight = 0;
  int flights = 0;
  std::vector<gx::GxLabelTTF*> seenFlights;
  vorrak::LevelEndUnlockEffect* unlock = nullptr;
  std::string unlockText;
  float unlockLines = 0, unlockScale = 1;
  gx::GxRect unlockBox, unlockWindow;
  ASSERT_TRUE(pumpUntil(
      [&] {
        gx::GxObject* child = nullptr;
        GX_ARRAY_FOREACH(shown->getMainLayer()->getChildren(), child) {
          auto* label = dynamic_cast<gx::GxLabelTTF*>(child);
          if (!label || label->getZOrder() != 7) continue;
          if (std::find(seenFlights.begin(), seenFlights.end(), label) == seenFlights.end()) {
            seenFlights.push_back(label);
            ++flights;
          }
          flyingHeight = std::max(flyingHeight, pointBox(label).size.height);
        }
        if (auto* effect = dynamic_cast<vorrak::LevelEndUnlockEffect*>(shown->getCurrentEffect());
            effect && effect->getLabel() && effect != unlock) {
          unlock = effect;
          gx::GxLabelTTF* label = effect->getLabel();
          unlockText = label->getString();
          gx::GxLabelTTF* line = gx::GxLabelTTF::create("Ag", label->getFontName(), label->getFontSize());
          unlockLines = label->getContentSize().height / line->getContentSize().height;
          unlockScale = label->getScale();
        }
        if (unlock && shown->getCurrentEffect() == unlock) {
          unlockBox = pointBox(unlock->getLabel());
          unlockWindow = pointBox(unlock->getWindow());
        }
        return shown->getStep() == 16;
      },
      2 * kStepFrames))
      << "step " << shown->getStep();
  EXPECT_GE(flights, 1) << "the experience flies to the bar";
  EXPECT_LT(flyingHeight, 3 * valueHeight) << "a flying number " << flyingHeight << " high from a value "
                                           << valueHeight << " high";
  ASSERT_NE(unlock, nullptr) << "the tutorial opens the arena";
  SCOPED_TRACE(unlockText);
  EXPECT_LT(unlockLines, 2.5f) << "more than two lines";
  EXPECT_GE(unlockScale, 0.75f) << "shrunk to fit";
  EXPECT_TRUE(insideWindow(unlockBox)) << describe(unlockBox);
  EXPECT_TRUE(insideWindow(unlockWindow)) << describe(unlockWindow);
  frames(30);
  EXPECT_TRUE(insideWindow(drawnBox(shown->getPanelRoot()))) << describe(drawnBox(shown->getPanelRoot()));
  gx::GxNode* paper = shown->getRewardTextLabel()->getParent();
  if (shownOnStage(paper)) {
    EXPECT_FALSE(overlapping(pointBox(paper), drawnBox(shown->getContinueButton())))
        << "the card " << describe(pointBox(paper)) << " on the continue button "
        << describe(drawnBox(shown->getContinueButton()));
  }
  if (!drawn) return;
  captureScreen("level_end");
  expectElement(shown->getXpBar(), "level end: experience bar at the end", gx::GxSize(), true);
  expectElement(shown->getContinueButton(), "level end: continue");
  // The bar's plates hold light text.
  expectReadable(shown->getLevelLabel(), "level end: the level");
  expectReadable(shown->getXpLabel(), "level end: the experience");
  expectReadable(shown->getNextLevelXpLabel(), "level end: the next level's experience");
}

// The level end of a won tutorial, once its rewards are counted: the experience bar, the reward
// boxes and the continue button; the card's text clear of the experience plate, the flying
// numbers at about twice their size and an unlock's announcement on one or two lines.
TEST_F(ScreenCaptureTest, TheLevelEndShowsItsExperienceBarRewardsAndContinue) { walkLevelEnd(true); }

// The same level end in a wider and a taller window, by its nodes' places.
TEST_F(ScreenCaptureTest, TheLevelEndFitsWiderAndTallerWindows) {
  for (const auto& [width, height] : {std::pair(1280, 640), std::pair(960, 800)}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    useWindow(width, height);
    walkLevelEnd(false);
    endRun();
    if (HasFatalFailure()) return;
  }
}

// The arena's selection: its three cards, the play button and the gold box.
TEST_F(ScreenCaptureTest, TheArenaSelectionShowsItsCardsAndPlayButton) {
  reachArena();
  ASSERT_FALSE(HasFatalFailure());
  captureScreen("arena");
  vorrak::ArenaSelectionLayer* layer = arenaSelection()->getLayer();
  ASSERT_EQ(layer->getCards().size(), 3u) << "the three arenas of the table";
  int cards = 0;
  for (vorrak::ArenaSelectionItem* card : layer->getCards()) {
    if (!shownOnStage(card) || !wholeOnScreen(card)) continue;
    expectElement(card, "arena: card " + card->getLocation()->getId());
    ++cards;
  }
  EXPECT_GE(cards, 2) << "the window shows a row of cards";
  expectElement(layer->getPlayButton(), "arena: play");
  expectElement(layer->getMoneyBox(), "arena: money box");
  expectElement(layer->getTitleBanner(), "arena: title");
  // Each side piece shows its way on: a gold chevron where its arrow button stands, drawn by the
  // button or, where the list hides the buttons, set into the piece.
  vorrak::ItemSelection* list = layer->getItemSelection();
  ASSERT_NE(list, nullptr);
  const gxtest::CapturedImage image = gxtest::drawStillFrame();
  for (vorrak::MenuButton* arrow : {list->getPreviousArrow(), list->getNextArrow()}) {
    ASSERT_NE(arrow, nullptr);
    const CaptureBox box = captureBox(arrow, image);
    EXPECT_TRUE(shownOnStage(arrow->getParent()) && insideCapture(box, image));
    EXPECT_GT(goldShare(image, box), 0.15) << "no arrow on the side piece at " << box.left << "," << box.top;
  }
}

// The arena popup the selection's play button opens: the rules page's heading, its rule lines and
// start button, the popup's close button and skull badges, all drawn over the popup's frame.
TEST_F(ScreenCaptureTest, TheArenaPopupShowsItsRulesStartAndCloseButtons) {
  reachArena();
  ASSERT_FALSE(HasFatalFailure());
  vorrak::ArenaSelectionLayer* layer = arenaSelection()->getLayer();
  pressNode(layer->getPlayButton()->getButton());
  auto* popup = shownPopup<vorrak::ArenaMenuPopup>(layer, "arena_rules");
  ASSERT_NE(popup, nullptr) << "the play button opens the arena popup";
  auto* rules = dynamic_cast<vorrak::ArenaRulesLayer*>(popup->getPage());
  ASSERT_NE(rules, nullptr) << "the popup shows the rules page";
  expectElement(rules->getHeading(), "arena popup: heading");
  ASSERT_FALSE(rules->getRuleLabels().empty());
  for (size_t line = 0; line < rules->getRuleLabels().size(); ++line) {
    expectElement(rules->getRuleIcons()[line], "arena popup: rule icon " + std::to_string(line));
    // A short line of text at the left of a label as wide as the page.
    expectElement(rules->getRuleLabels()[line], "arena popup: rule " + std::to_string(line), gx::GxSize(), false,
                  0.02f);
  }
  expectElement(rules->getStartButton(), "arena popup: start", gx::GxSize(), true);
  expectElement(popup->getCloseButton(), "arena popup: close");
  // A badge's stone and skull lie around its holder, which is centred on the badge's origin.
  expectElement(popup->getMirroredBadge(), "arena popup: left badge", gx::GxSize(), true);
  expectElement(popup->getUnmirroredBadge(), "arena popup: right badge", gx::GxSize(), true);
}

// The intro opens on its picture page: a painted picture in many shades, not a few flat shapes.
TEST_F(ScreenCaptureTest, TheIntroOpensOnAPaintedPicture) {
  launchWith([] {
    gx::GxDirector::sharedDirector()->runWithScene(
        vorrak::IntroScene::create(kIntroScript, gx::GxScene::create(), false));
    return true;
  });
  ASSERT_FALSE(HasFatalFailure());
  frames(60);  // into the picture, before the legend's first page
  auto* intro = dynamic_cast<vorrak::IntroScene*>(gx::GxDirector::sharedDirector()->getRunningScene());
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(intro->getSceneNode(), nullptr) << "no picture";
  captureScreen("intro_picture");
  const gxtest::CapturedImage image = gxtest::drawStillFrame();
  // Brush work changes the light from one pixel to the next almost everywhere; smooth fills only
  // at their shapes' edges.
  int changes = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 1; x < image.width; ++x) {
      changes += std::abs(luminance(image.at(x, y)) - luminance(image.at(x - 1, y))) > 6;
    }
  }
  EXPECT_GT(changes, image.width * image.height * kPaintedShare) << "a flat picture";
}

// The main menu's changelog: its paper, title, the entries in sight in its list and its close
// button, all drawn over the popup's frame.
TEST_F(ScreenCaptureTest, TheChangelogShowsItsTitleEntriesAndCloseButton) {
  vorrak::MainMenuScene* shown = reachMenu();
  ASSERT_NE(shown, nullptr);
  shown->showChangelog();
  auto* popup = shownPopup<vorrak::TextItemListPopup>(shown, "changelog");
  ASSERT_NE(popup, nullptr) << "the changelog opens";
  expectElement(popup->getPaper(), "changelog: paper");
  expectElement(popup->getListTitle(), "changelog: title");
  ASSERT_NE(popup->getList(), nullptr);
  // The list scrolls: the entries wholly inside it are checked.
  const gx::GxSize area = popup->getList()->getContentSize();
  const gx::GxPoint low = popup->getList()->convertToWorldSpace(gx::GxPoint());
  const gx::GxPoint high = popup->getList()->convertToWorldSpace(gx::GxPoint(area.width, area.height));
  int entries = 0;
  for (gx::GxNode* row : popup->getRows()) {
    const gx::GxPoint bottom = row->convertToWorldSpace(gx::GxPoint());
    const gx::GxPoint top = row->convertToWorldSpace(gx::GxPoint(0, row->getContentSize().height));
    if (!shownOnStage(row) || bottom.y < low.y || top.y > high.y) continue;
    ++entries;
    // A line or two of text in a row as wide as the list.
    expectElement(row, "changelog: entry " + std::to_string(entries), gx::GxSize(), false, 0.02f);
  }
  EXPECT_GE(entries, 2) << "the list shows some entries";
  expectElement(popup->getCloseButton(), "changelog: close");
}

}  // namespace screen_capture_test
