/*
 * Runs LevelEndUnlockEffect on a test clock and checks its timeline, slide geometry, text fitting,
 * factories, sounds and drawn pixels. Before a test, the fixture fills the shared level stores,
 * text table and sprite sheets. Afterwards it takes its stores and texts out again, since they
 * outlive a single test. A test puts an effect into the scene with show(), advances time with
 * stepFor() or step(), and reads the result from the effect's getters, its child nodes or a
 * captured frame. One test stops the effect's own actions and updates the slide by hand, so that
 * exact positions can be compared.
 */
#include "scenes/LevelEndUnlockEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "party/Character.h"
#include "data/AbilityData.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/ScissorNode.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/scenes/UiSoundRecorder.h"
#include "tests/ui/UiTestSupport.h"
#include "worldmap/GeneratedMapData.h"
#include "party/Group.h"

namespace vorrak::test {
namespace level_end_unlock_effect_test {

// The effect as the reward screens show it, with the game's art at twice its size in points:
// the window is 200 × 44 points, the stone frames 72 × 72. The roster holds one hero with the
// abilities "strike" and "banner".
class LevelEndUnlockEffectTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    director->setContentScaleFactor(2);
    purgeNumberFont();  // its glyphs take the content scale at hand
    for (const char* sheet : {"gfx/reward_screen/effects", "gfx/menu/menu", "gfx/portraits/portraits"})
      solvane::loadSpriteSheet(sheet, nullptr, false);
    LevelStores& stores = levelStores();
    // Both stores get their full size before pointers into them are taken. The hero's ability list
    // below points at these elements, so growing the vector afterwards would leave it dangling.
    stores.abilities = std::vector<AbilityData>(2);
    stores.abilities[0].id = "strike";
    stores.abilities[0].iconFrame = "icon_sword_strike";
    stores.abilities[1].id = "banner";
    stores.abilities[1].iconFrame = "icon_war_banner";
    stores.units = std::vector<UnitData>(1);
    UnitData& hero = stores.units[0];
    // UnitData::find() and the roster lookup in hero() both use this id.
    hero.id = "hero";
    hero.nameKey = "T_TEST_HERO";
    hero.role = 1;  // a playable role: the roster has a character for it
    hero.skeletonPath = "units/greymarch/knight/knight.json";
    hero.abilities = {&stores.abilities[0], &stores.abilities[1]};
    TextTable& texts = getTextTable();
    // T_GAME_HINT_UNLOCK_SKILL_UNLOCKED is left out on purpose: the skill test expects the label
    // to show that key as its text.
    texts["T_TEST_HERO"] = "Sir Brand";
    texts["T_TEST_ARENA"] = "the Bone Pit";
    texts["T_GAME_LEVELEND_NEWCHAR"] = "{CHARACTER} joins your party!";
    texts["T_GAME_ARENA_UNLOCKED"] = "New arena: {ARENA_NAME}";
    texts["T_GAME_HINT_UNLOCK_UPGRADE_UNLOCKED"] = "A new upgrade is available!";
  }
  // The units are cleared before the abilities they point to. The scale goes back to 1 before the
  // number font is purged, so that glyphs made later take that scale and not 2.
  void TearDown() override {
    for (const char* key : {"T_TEST_HERO", "T_TEST_ARENA", "T_GAME_LEVELEND_NEWCHAR", "T_GAME_ARENA_UNLOCKED",
                            "T_GAME_HINT_UNLOCK_UPGRADE_UNLOCKED"})
      getTextTable().erase(key);
    sandbox.reset();
    levelStores().units.clear();
    levelStores().abilities.clear();
    director->setContentScaleFactor(1);
    purgeNumberFont();
    UiProfileTest::TearDown();
  }

  /// An icon holder of that width with nothing in it.
  static gx::GxNodeRGBA* plainIcon(float width) {
    gx::GxNodeRGBA* icon = gx::GxNodeRGBA::create();
    // The width matters beyond the icon itself: the slide distance and the left margin of the text
    // are both computed from it.
    icon->setContentSize(gx::GxSize(width, width));
    return icon;
  }
  /// Shown at the centre of the window, as the arena reward box shows it. (An effect never
  /// shown would keep itself alive through its actions.)
  LevelEndUnlockEffect* show(LevelEndUnlockEffect* effect) {
    // An ASSERT_ macro does not compile here, because it returns without a value and this function
    // returns a pointer.
    EXPECT_NE(effect, nullptr);
    effect->setPosition(gx::GxPoint(240, 160));
    scene->addChild(effect, 6);
    return effect;
  }
  std::function<void()> counted() {
    // The lambda writes through the fixture's this pointer, so it may run only while the test
    // object lives.
    return [this] { ++finished; };
  }
  /// The effect's own sprites at z 2 (the rings and the round glow), in the order they were made.
  static std::vector<gx::GxSprite*> rings(LevelEndUnlockEffect* effect) {
    // The pointers are not retained. A test that looks at a sprite after the effect has dropped it
    // must retain it first.
    std::vector<gx::GxSprite*> found;
    gx::GxArray* children = effect->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
      auto* sprite = dynamic_cast<gx::GxSprite*>(children->objectAtIndex(i));
      if (sprite && sprite->getZOrder() == 2) found.push_back(sprite);
    }
    return found;
  }
  static bool shows(gx::GxSprite* sprite, const std::string& frame) {
    // Compares with the frame in the shared cache, so the sheet that holds the name has to be
    // loaded.
    return sprite->isFrameDisplayed(gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()));
  }
  /// Every node below `root` of that type, depth first.
  template <typename Node>
  static std::vector<Node*> allBelow(gx::GxNode* root) {
    std::vector<Node*> found;
    gx::GxArray* children = root->getChildren();
    // The array can be null for a node without children, hence the test in the loop condition.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
      // A match goes in before the matches below it, and the root itself is left out. The tests
      // index the result by this order: a frame sprite comes before the portrait and badge that
      // hang from it.
      if (auto* match = dynamic_cast<Node*>(child)) found.push_back(match);
      for (Node* below : allBelow<Node>(child)) found.push_back(below);
    }
    return found;
  }
  Character* hero() { return Group::getInstance()->getCharacter("hero"); }

  // Counts the calls of the function made by counted(), so that a second call shows up as 2.
  int finished = 0;
};

TEST_F(LevelEndUnlockEffectTest, OnAFixedClockEveryPartKeepsItsMoment) {
  LevelEndUnlockEffect* effect = show(LevelEndUnlockEffect::create(plainIcon(72), "Something new", counted()));
  // The effect and its four sprites leave the tree during the test. Without these extra
  // references, asking for their parent afterwards would read freed memory. The releases at the
  // end balance them.
  effect->retain();
  std::vector<gx::GxSprite*> parts = rings(effect);
  ASSERT_EQ(parts.size(), 4u);
  for (gx::GxSprite* part : parts) part->retain();
  gx::GxSprite* ringA = parts[0];
  gx::GxSprite* ringB = parts[1];
  gx::GxSprite* ringC = parts[2];
  gx::GxSprite* glowRing = parts[3];
  EXPECT_TRUE(shows(ringA, "new_char_0.00"));
  EXPECT_EQ(ringB->getRotation(), 180);
  EXPECT_TRUE(shows(ringC, "new_char_0.07"));
  EXPECT_TRUE(shows(glowRing, "new_char_round_glow"));
  gx::GxNodeRGBA* icon = effect->getIcon();
  // The actions start with the first frame after creation, a frame late; every check keeps
  // more than a frame away from the moment it tests.
  double now = 0;
  // Takes a time since creation and steps only the difference: at(0.75) after at(0.45) advances
  // 0.3 s. The times must therefore rise from call to call.
  auto at = [&](double seconds) {
    stepFor(seconds - now);
    now = seconds;
  };

  at(0.45);
  // At one picture per 0.1 s, the fifth one, 0.04, is up between 0.4 and 0.5 s.
  EXPECT_TRUE(shows(ringA, "new_char_0.04"));
  at(0.75);
  EXPECT_EQ(ringA->getParent(), effect);
  EXPECT_FALSE(ringC->isVisible());
  EXPECT_TRUE(glowRing->isVisible()) << "the round glow grows from 0.6 s";
  EXPECT_GT(glowRing->getScale(), 0.3f);
  at(0.85);  // the burst of 0.8 s is over
  EXPECT_EQ(ringA->getParent(), nullptr);
  EXPECT_EQ(ringB->getParent(), nullptr);
  // The third ring takes over when the first two go, and the icon follows between 0.85 and 0.95 s.
  EXPECT_TRUE(ringC->isVisible());
  EXPECT_FALSE(icon->isVisible());
  at(0.95);
  EXPECT_TRUE(icon->isVisible());
  at(1.15);
  EXPECT_EQ(ringC->getParent(), nullptr);
  EXPECT_EQ(effect->getWindow()->getPositionX(), 0) << "not sliding yet";

  at(1.55);  // about halfway
  EXPECT_EQ(effect->getWindow()->getParent(), effect->getScissor());
  // The slide takes 0.7 s and ends at 1.9 s, so it starts at 1.2 s and is (1.55 - 1.2) / 0.7 = 0.5
  // done here. Half of the window's 200 points is 100, and the wide band around it allows for the
  // late first frame.
  EXPECT_GT(effect->getWindow()->getPositionX(), 50);
  EXPECT_LT(effect->getWindow()->getPositionX(), 150);
  EXPECT_EQ(glowRing->getParent(), nullptr);
  at(1.86);
  // Shortly before the end the window is still clipped and the glow still dark. The clip must not
  // go early, or the part of the window not yet slid out would show.
  EXPECT_NE(effect->getScissor(), nullptr);
  EXPECT_EQ(effect->getGlow()->getOpacity(), 0);
  at(1.95);  // slid out at 1.9 s
  EXPECT_EQ(effect->getScissor(), nullptr);
  // The window has to move from the clip to the effect itself before the clip goes, or it would
  // vanish with it.
  EXPECT_EQ(effect->getWindow()->getParent(), effect);
  EXPECT_EQ(effect->getWindow()->getOpacity(), 255);
  at(2.05);
  EXPECT_GT(effect->getGlow()->getOpacity(), 0) << "the glow flashes from 1.9 s";

  at(3.87);
  EXPECT_EQ(effect->getOpacity(), 255);
  at(3.98);
  EXPECT_LT(effect->getOpacity(), 255) << "fading from 3.9 s";
  at(4.47);
  // The end must fall between 4.47 and 4.55 s: the fade starts at 3.9 s, and the callback and the
  // removal come when it is over.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(effect->getParent(), scene);
  at(4.55);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(effect->getParent(), nullptr) << "gone";
  // Almost a second more, to show that the callback does not come again.
  at(5.5);
  EXPECT_EQ(finished, 1);
  for (gx::GxSprite* part : parts) part->release();
  effect->release();
}

TEST_F(LevelEndUnlockEffectTest, WithAnEmptyFinishedFunctionItStillFadesAndGoes) {
  // Calling an empty std::function throws std::bad_function_call, so the effect has to test it
  // before the call. The 4.6 s reach just past the end of the timeline, and an empty scene proves
  // that the effect removed itself.
  show(LevelEndUnlockEffect::create(plainIcon(72), "Something new", {}));
  stepFor(4.6);
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  // A function set later replaces the one given.
  LevelEndUnlockEffect* effect = show(LevelEndUnlockEffect::create(plainIcon(72), "Something new", {}));
  effect->setFinishedCallback(counted());
  stepFor(4.6);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(LevelEndUnlockEffectTest, TheSlideMovesTheGroupLeftAndEndsOnceHoweverOftenItReportsTheEnd) {
  UiSoundRecorder sounds;
  LevelEndUnlockEffect* effect = show(LevelEndUnlockEffect::create(plainIcon(72), "Something new", counted()));
  // Takes the effect's own timeline away, so that nothing but the slide below moves its parts.
  effect->stopAllActions();
  ActionCharacterUnlockEffectProgress* slide = ActionCharacterUnlockEffectProgress::create(0.7f);
  slide->retain();  // past the frame's autorelease
  slide->startWithTarget(effect);
  // update() takes the fraction done, from 0 to 1, not seconds. The duration of 0.7 s plays no
  // part here.
  slide->update(0.5f);
  // a = 72 × 0.25 × 0.5 = 9, s = 200 × 0.5 = 100.
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 9 - 50);
  EXPECT_FLOAT_EQ(effect->getScissor()->getPositionX(), 9 - 50);
  EXPECT_FLOAT_EQ(effect->getWindow()->getPositionX(), 100);
  // While clipped, the window's position counts from the scissor node, where its y is 160. Once it
  // hangs from the effect the same height is y 0, as checked after the slide.
  EXPECT_FLOAT_EQ(effect->getWindow()->getPositionY(), 160);
  // 255 × 0.5 = 127.5, cut down to a whole number.
  EXPECT_EQ(effect->getWindow()->getOpacity(), 127);

  slide->update(1.0f);
  slide->update(1.0f);  // reported twice
  EXPECT_EQ(effect->getScissor(), nullptr);
  EXPECT_EQ(effect->getWindow()->getParent(), effect);
  // At the end a = 72 × 0.25 = 18 and s = 200. The window's centre rests at 18 and the icon side
  // at 18 - 100 = -82, which is the window's left edge.
  EXPECT_FLOAT_EQ(effect->getWindow()->getPositionX(), 18);
  EXPECT_FLOAT_EQ(effect->getWindow()->getPositionY(), 0);
  // A second end that was not ignored would start the flash again and leave two actions running on
  // the glow.
  EXPECT_EQ(effect->getGlow()->numberOfRunningActions(), 1u);
  step();
  sounds.poll(0);
  EXPECT_EQ(sounds.started.size(), 1u) << "one flash, one sound";
  slide->update(0.25f);  // finished: nothing moves
  // A quarter of the way would put the content at 4.5 - 25 = -20.5. It stays at -82, so the
  // finished slide ignores the update.
  EXPECT_FLOAT_EQ(effect->getContent()->getPositionX(), 18 - 100);
  slide->release();
}

TEST_F(LevelEndUnlockEffectTest, ALongTextShrinksIntoTheTextAreaInBothDirectionsButNeverGrows) {
  // A window of 200 × 80 points, high enough for a line. The area: from max(w / 2, 16) + 8 to
  // 8 points before the window's right edge, 14 points in from top and bottom. A label of the
  // game's fonts is 4 points wider than its wrapping width.
  gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("window-gfx");
  registerFrame("window-gfx", gx::GxSize(200, 80));
  struct Case {
    float iconWidth;
    std::string text;
    float areaLeft;
    bool shrinksToTheHeight;
  };
  const std::string manyWords = "a text far too long for the paper of this window, which has to wrap it into line "
                                "after line after line until it no longer fits in its height";
  // The left edges follow from the icon: 72 / 2 + 8 = 44, and for 20 the minimum margin gives 16 +
  // 8 = 24. The narrow icon leaves a wider area, so its long text is doubled to be sure to
  // overflow the height.
  const Case cases[] = {
      {72, "Short", 44, false},
      {20, "Short", 24, false},  // narrower than 32 points: the margin stays 16
      {72, manyWords, 44, true},
      {20, manyWords + " " + manyWords, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iconWidth) + " " + c.text.substr(0, 10));
    LevelEndUnlockEffect* effect = show(LevelEndUnlockEffect::create(plainIcon(c.iconWidth), c.text, {}));
    gx::GxLabelTTF* label = effect->getLabel();
    ASSERT_NE(label, nullptr);
    // For the wide icon this is 200 - 8 - 44 = 148 by 80 - 28 = 52 points, and the label's centre
    // lies at 44 + 74 = 118.
    const gx::GxSize area(200 - 8 - c.areaLeft, 80 - 28);
    EXPECT_FLOAT_EQ(label->getDimensions().width, area.width);
    EXPECT_FLOAT_EQ(label->getPositionX(), c.areaLeft + area.width / 2);
    EXPECT_FLOAT_EQ(label->getPositionY(), 40);
    const gx::GxSize size = label->getContentSize();
    const float scale = label->getScale();
    EXPECT_LE(size.width * scale, area.width + 0.01f);
    EXPECT_LE(size.height * scale, area.height + 0.01f);
    if (c.shrinksToTheHeight) {
      EXPECT_GT(size.height, area.height);
      // The scale is the smaller of the two ratios. For a long text that is the height, although
      // the width alone would need hardly any shrinking.
      EXPECT_FLOAT_EQ(scale, area.height / size.height);
    } else {
      EXPECT_LT(size.height, area.height) << "room to grow, which it does not use";
      // Even a short text shrinks a little, because of the 4 extra points of width: 148 / 152 =
      // 0.974 and 168 / 172 = 0.977, both above the 0.95 below.
      EXPECT_FLOAT_EQ(scale, area.width / size.width);
      EXPECT_GT(scale, 0.95f);
    }
    EXPECT_EQ(label->getDisplayedColor().r, 0);
  }
}

TEST_F(LevelEndUnlockEffectTest, TheFactoriesNameWhatIsNewAndFrameItsIcon) {
  LevelEndUnlockEffect* character = show(LevelEndUnlockEffect::createCharacterUnlock(UnitData::find("hero"), {}));
  ASSERT_NE(character, nullptr);
  EXPECT_STREQ(character->getLabel()->getString(), "Sir Brand joins your party!");
  std::vector<gx::GxSprite*> pictures = allBelow<gx::GxSprite>(character->getIcon());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(shows(pictures[0], "knight_portrait"));
  EXPECT_TRUE(shows(pictures[1], "new_char_round_stone_frame"));
  // Above the portrait, so that the ring covers the portrait's edge.
  EXPECT_EQ(pictures[1]->getZOrder(), 1);
  EXPECT_EQ(character->getIcon()->getContentSize().width, 72);

  auto arena = std::make_shared<GeneratedMapData>();
  arena->setNameKey("T_TEST_ARENA");
  LevelEndUnlockEffect* opened = show(LevelEndUnlockEffect::createArenaUnlock(arena, {}));
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(opened->getLabel()->getString(), "New arena: the Bone Pit");
  pictures = allBelow<gx::GxSprite>(opened->getIcon());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(shows(pictures[0], "arena_unlock_icon"));

  AbilityProgress progress("strike");
  // The progress stands at level 2 and the badge is expected to read 3: it shows the level that
  // can now be bought, not the one owned.
  progress.setLevel(2);
  LevelEndUnlockEffect* upgrade = show(LevelEndUnlockEffect::createUpgradeUnlock(progress, *hero(), {}));
  ASSERT_NE(upgrade, nullptr);
  EXPECT_STREQ(upgrade->getLabel()->getString(), "A new upgrade is available!");
  std::vector<solvane::BitmapLabel*> levels = allBelow<solvane::BitmapLabel>(upgrade->getIcon());
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_STREQ(levels[0]->getString(), "3");
  pictures = allBelow<gx::GxSprite>(upgrade->getIcon());
  ASSERT_EQ(pictures.size(), 4u);  // icon, frame, and in the frame the portrait and the badge
  EXPECT_TRUE(shows(pictures[0], "icon_sword_strike"));
  EXPECT_FLOAT_EQ(pictures[0]->getScale(), 1.35f);
  EXPECT_TRUE(shows(pictures[1], "new_char_round_stone_frame_skill"));
  EXPECT_TRUE(shows(pictures[2], "knight_portrait"));
  // A negative z draws the portrait before its parent, so it lies behind the stone frame although
  // it is the frame's child.
  EXPECT_EQ(pictures[2]->getZOrder(), -1);
  EXPECT_TRUE(shows(pictures[3], "available_abilities_bg_1"));
}

TEST_F(LevelEndUnlockEffectTest, ANewlyLearnableAbilityShowsTheFirstRosterCharacterThatHasIt) {
  // Checks the roster lookup first, since the portrait expected below depends on it. With a null
  // ability the lookup gives an empty list.
  ASSERT_EQ(Group::getInstance()->getCharactersWithAbility(AbilityData::getById("banner")),
            std::vector<Character*>{hero()});
  EXPECT_TRUE(Group::getInstance()->getCharactersWithAbility(nullptr).empty());
  LevelEndUnlockEffect* skill = show(LevelEndUnlockEffect::createSkillUnlock(AbilityData::getById("banner"), {}));
  ASSERT_NE(skill, nullptr);
  EXPECT_STREQ(skill->getLabel()->getString(), "T_GAME_HINT_UNLOCK_SKILL_UNLOCKED") << "a missing text shows its key";
  EXPECT_TRUE(allBelow<solvane::BitmapLabel>(skill->getIcon()).empty()) << "no level badge";
  const std::vector<gx::GxSprite*> pictures = allBelow<gx::GxSprite>(skill->getIcon());
  // One fewer than for an upgrade: icon, frame and portrait, without the badge.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_TRUE(shows(pictures[0], "icon_war_banner"));
  EXPECT_TRUE(shows(pictures[2], "knight_portrait"));

  // Without an owner the icon has no portrait, and nothing breaks.
  LevelEndUnlockEffect* unowned = show(LevelEndUnlockEffect::createSkillUnlock(nullptr, nullptr, {}));
  // Just the icon and its frame are left.
  EXPECT_EQ(allBelow<gx::GxSprite>(unowned->getIcon()).size(), 2u);
}

TEST_F(LevelEndUnlockEffectTest, ItPlaysTheCircleSoundAtOnceAndTheUpgradeSoundWhenTheWindowIsOut) {
  // Set up before the effect, so that it is there for the sound played at the very start.
  UiSoundRecorder sounds;
  show(LevelEndUnlockEffect::createCharacterUnlock(UnitData::find("hero"), {}));
  double now = 0;
  // Polling after every frame dates a sound to about 1/60 s. The 2.5 s run past the window's end
  // of slide at 1.9 s, so a surplus sound up to then would be counted too.
  while (now < 2.5) {
    step();
    now += 1.0 / 60;
    sounds.poll(now);
  }
  ASSERT_EQ(sounds.started.size(), 2u);
  EXPECT_EQ(sounds.started[0].second, "ui:menu/sfx_rewscreen_animation_circle_newcharakter");
  EXPECT_LT(sounds.started[0].first, 0.05);
  EXPECT_EQ(sounds.started[1].second, "ui:menu/sfx_rewscreen_animation_circle_newupgrades");
  // The tolerance is a little over two frames: 2 / 60 = 0.033 s.
  EXPECT_NEAR(sounds.started[1].first, 1.9, 0.04);
}

TEST_F(LevelEndUnlockEffectTest, ACaptureAfterTheSlideShowsTheFramedPortraitAtTheLeftEndOfTheWrittenWindow) {
  show(LevelEndUnlockEffect::createCharacterUnlock(UnitData::find("hero"), {}));
  // This moment lies between the end of the slide at 1.9 s and the start of the fade at 3.9 s, so
  // the window is complete and opaque.
  stepFor(2.5 - 1.0 / 60);
  const gxtest::CapturedImage image = captureFrames(1);
  // The window, 200 × 44 points, is centred at (240 + 18, 160); the icon at its left end, x 158.
  auto cream = [](const unsigned char* pixel) { return pixel[0] > 200 && pixel[1] > 185 && pixel[2] > 140; };
  auto ink = [](const unsigned char* pixel) { return pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90; };
  // Rectangles are in points and counts in pixels. At scale 2 a point covers 2 × 2 pixels, hence
  // the factor 4 in the totals. The area keeps 3 points away from the window's upper and lower
  // edges, 138 and 182.
  const gx::GxRect text(200, 141, 150, 38);
  const int textPixels = 150 * 38 * 4;
  EXPECT_GT(countPixels(image, text, cream), textPixels / 2);
  EXPECT_GT(countPixels(image, text, ink), 20) << "the text";
  // The stone ring: grey, in a band about 30 points from the icon's centre.
  auto stone = [](const unsigned char* pixel) {
    return pixel[0] > 60 && pixel[0] < 150 && std::abs(pixel[0] - pixel[2]) < 20 && std::abs(pixel[0] - pixel[1]) < 20;
  };
  // The band runs from 28 to 32 points above the centre and holds 6 × 4 × 4 = 96 pixels, so more
  // than half must be stone. The next check does the same to the left of the icon.
  EXPECT_GT(countPixels(image, gx::GxRect(158 - 3, 160 + 28, 6, 4), stone), 50);
  EXPECT_GT(countPixels(image, gx::GxRect(158 - 34, 160 - 3, 4, 6), stone), 50);
  // Nothing right of the window, beyond the sparkles' drift, or high above it.
  auto black = [](const unsigned char* pixel) { return pixel[0] + pixel[1] + pixel[2] < 30; };
  // The window ends at x 258 + 100 = 358. Here the full count is required, so a single lit pixel
  // fails the test.
  EXPECT_EQ(countPixels(image, gx::GxRect(420, 100, 50, 120), black), 50 * 120 * 4);
  EXPECT_EQ(countPixels(image, gx::GxRect(200, 240, 100, 60), black), 100 * 60 * 4);
}

}  // namespace level_end_unlock_effect_test
}  // namespace vorrak::test
