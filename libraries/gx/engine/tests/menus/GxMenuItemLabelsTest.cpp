/*
 * Runs font, image and atlas-font menu items on real labels and sprites and taps them through the
 * view. SetUp starts a scene and writes small PNG files to a temporary folder; each test then
 * creates an item, puts it in a menu and sends touches, and the item's selector reports to the
 * target. Item positions count from the menu's place at the window centre, (240, 160). The target
 * belongs to the fixture, so it is still there when the pools are cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../images/ImageFixtures.h"
#include "GxHeadlessTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "labels/GxLabelAtlas.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemAtlasFont.h"
#include "menus/GxMenuItemFont.h"
#include "menus/GxMenuItemImage.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"

namespace {

using gx::GxPoint;

// Receives the menu callbacks.
class Target : public gx::GxObject {
 public:
  // Keeps the bare pointer without retaining it, so an entry is good for comparing with an item
  // but does not keep that item alive.
  void tapped(gx::GxObject* item) { taps.push_back(item); }
  std::vector<gx::GxObject*> taps;
};

// Items on real labels and sprites in a running menu, tapped through the view in design units.
class GxMenuItemLabelsTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    scene = gx::GxScene::create();
    director->runWithScene(scene);
    runFrames(1);
    writePng("normal.png", 80, 40);
    writePng("selected.png", 80, 40);
    writePng("disabled.png", 80, 40);
    writePng("digits.png", 100, 20);
  }
  void TearDown() override {
    // Autoreleased objects are let go before the base class takes the engine down.
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
    // Size and name are static defaults shared by all font items, so a test that changed them
    // would otherwise affect the tests after it.
    gx::GxMenuItemFont::setFontSize(32);
    gx::GxMenuItemFont::setFontName("Marker Felt");
  }
  // Writes a picture with four bytes per pixel, each of them 200. The cast comes first so that the
  // whole product is computed as size_t.
  void writePng(const std::string& name, int w, int h) {
    gxtest::writeBytes(folder.file(name), gxtest::makePng(w, h, 4, gxtest::Bytes(size_t(w) * h * 4, 200)));
  }
  std::string file(const std::string& name) { return folder.file(name); }
  gx::GxMenu* menuWith(gx::GxMenuItem* item, GxPoint position) {
    item->setPosition(position);
    // The list of items has no count, so the null pointer is needed to end it.
    gx::GxMenu* menu = gx::GxMenu::create(item, nullptr);
    scene->addChild(menu);
    return menu;
  }
  // Turns a point in design units into what the view expects: twice the size, with y counted from
  // the top. The window centre (240, 160) becomes (480, 320), and y = 300 becomes 40. The id is 0
  // in each phase, which ties the end of a touch to its beginning.
  void touch(void (gx::GxEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y) {
    intptr_t id = 0;
    float px = x * 2;
    float py = (320 - y) * 2;
    (view->*phase)(1, &id, &px, &py);
  }
  // A tap in window coordinates; the menu's items sit relative to the window centre.
  void tap(float x, float y) {
    touch(&gx::GxEGLViewProtocol::handleTouchesBegin, 240 + x, 160 + y);
    touch(&gx::GxEGLViewProtocol::handleTouchesEnd, 240 + x, 160 + y);
  }

  gxtest::TempFolder folder;
  gx::GxScene* scene = nullptr;
  Target target;
};

TEST_F(GxMenuItemLabelsTest, FontItemTakesTheDefaultsAndIsTapped) {
  // The defaults are read when an item is created, so they have to be set before that.
  gx::GxMenuItemFont::setFontSize(20);
  gx::GxMenuItemFont::setFontName("Helvetica");
  gx::GxMenuItemFont* item = gx::GxMenuItemFont::create("Play", &target, GX_MENU_SELECTOR(Target::tapped));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->fontSizeObj(), 20u);
  EXPECT_STREQ(item->fontNameObj(), "Helvetica");
  auto* label = dynamic_cast<gx::GxLabelTTF*>(item->getLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getHorizontalAlignment(), gx::kGxTextAlignmentCenter);
  EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));

  menuWith(item, GxPoint(0, 0));
  const gx::GxSize size = item->getContentSize();
  // The item is centred on its position, so its right edge lies at half its width: one unit inside
  // hits, five units outside misses.
  tap(size.width / 2 - 1, 0);
  ASSERT_EQ(target.taps.size(), 1u);
  EXPECT_EQ(target.taps[0], item);
  tap(size.width / 2 + 5, 0);
  EXPECT_EQ(target.taps.size(), 1u);

  // The item's own size rebuilds the label with the same text.
  item->setFontSizeObj(40);
  auto* bigger = dynamic_cast<gx::GxLabelTTF*>(item->getLabel());
  ASSERT_NE(bigger, nullptr);
  // The old label no longer belongs to the item, so its pointer is only compared and not followed.
  EXPECT_NE(bigger, label);
  EXPECT_STREQ(bigger->getString(), "Play");
  EXPECT_GT(item->getContentSize().height, size.height);

  // An empty text gives no item at all, only the message.
  std::string log = gxtest::captureStdout([&] { EXPECT_EQ(gx::GxMenuItemFont::create(""), nullptr); });
  EXPECT_EQ(log, "Gx: Assert failed: Value length must be greater than 0\n");
}

TEST_F(GxMenuItemLabelsTest, ImageItemSwapsItsSpritesOnPress) {
  gx::GxMenuItemImage* item =
      gx::GxMenuItemImage::create(file("normal.png").c_str(), file("selected.png").c_str(),
                                  file("disabled.png").c_str(), &target, GX_MENU_SELECTOR(Target::tapped));
  ASSERT_NE(item, nullptr);
  auto* normal = dynamic_cast<gx::GxSprite*>(item->getNormalImage());
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(item->getContentSize().equals(gx::GxSize(80, 40)));
  menuWith(item, GxPoint(50, 50));

  // The two phases are sent apart so that the pressed state can be seen in between.
  touch(&gx::GxEGLViewProtocol::handleTouchesBegin, 240 + 50, 160 + 50);
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(item->getSelectedImage()->isVisible());
  touch(&gx::GxEGLViewProtocol::handleTouchesEnd, 240 + 50, 160 + 50);
  EXPECT_TRUE(normal->isVisible());
  EXPECT_EQ(target.taps.size(), 1u);

  item->setEnabled(false);
  EXPECT_TRUE(item->getDisabledImage()->isVisible());
  // The disabled item still lies under this tap, yet the count stays at 1.
  tap(50, 50);
  EXPECT_EQ(target.taps.size(), 1u);

  // Without file names the item starts with no images and gets its size, 30 by 10, from the normal
  // frame set later.
  gx::GxMenuItemImage* bare = gx::GxMenuItemImage::create();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getNormalImage(), nullptr);
  // Frames become sprites; the normal one sets the item's size.
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::create(file("normal.png").c_str(), gx::GxRect(0, 0, 30, 10));
  ASSERT_NE(frame, nullptr);
  bare->setNormalSpriteFrame(frame);
  bare->setSelectedSpriteFrame(frame);
  auto* fromFrame = dynamic_cast<gx::GxSprite*>(bare->getNormalImage());
  ASSERT_NE(fromFrame, nullptr);
  EXPECT_EQ(fromFrame->displayFrame(), frame);
  EXPECT_TRUE(bare->getContentSize().equals(gx::GxSize(30, 10)));
  EXPECT_FALSE(bare->getSelectedImage()->isVisible());
}

TEST_F(GxMenuItemLabelsTest, AtlasFontItemShowsACharacterMapLabel) {
  gx::GxMenuItemAtlasFont* item = gx::GxMenuItemAtlasFont::create("123", file("digits.png").c_str(), 5, 10, '0',
                                                                  &target, GX_MENU_SELECTOR(Target::tapped));
  ASSERT_NE(item, nullptr);
  auto* label = dynamic_cast<gx::GxLabelAtlas*>(item->getLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->getString(), "123");
  EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));
  menuWith(item, GxPoint(-60, 0));
  // Counted from the centre, this is the window point (180, 160), the middle of the item.
  tap(-60, 0);
  EXPECT_EQ(target.taps.size(), 1u);

  std::string log = gxtest::captureStdout(
      [&] { EXPECT_EQ(gx::GxMenuItemAtlasFont::create("", file("digits.png").c_str(), 5, 10, '0'), nullptr); });
  // The text is compared exactly, and its first word starts with a small letter, unlike the font
  // item's message.
  EXPECT_EQ(log, "Gx: Assert failed: value length must be greater than 0\n");
}

}  // namespace
