/*
 * Drives sprites, labels, menu items, particle systems and related nodes from Lua snippets and
 * checks what the scripts get back. Tests that load files first write small images, sheets or
 * fonts into a temporary folder, whose path the scripts know as the global `folder`. A snippet
 * then builds its nodes and joins their properties into the global `value`, which C++ compares as
 * text, often over a table of rows. Actions and particles advance through explicit tick() calls.
 * The Lua state and the shared caches outlive a single snippet, so later snippets in a test can
 * rest on what earlier ones loaded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../engine/tests/labels/GxTestFont.h"
#include "GxHeadlessTest.h"
#include "GxLuaTestSupport.h"
#include "GxTempDir.h"
#include "images/GxImage.h"
#include "labels/GxBMFontConfiguration.h"
#include "scheduling/GxScheduler.h"
#include "textures/GxTexture2D.h"

using namespace gx;

namespace {

/// Headless engine at content scale 2 with the Lua engine installed and a fresh folder for
/// the images, sheets and fonts the scripts load.
class GxLuaSpritesTest : public gxtest::GxLuaFixture<gxtest::GxHeadlessTest> {
 protected:
  // The base fixture comes first because run() needs its engine and Lua state. The scale factor is
  // set before a script loads anything, so sizes read back from images are half their pixel size:
  // a 32x16 PNG measures 16x8.
  void SetUp() override {
    GxLuaFixture::SetUp();
    director->setContentScaleFactor(2);
    run("folder = '" + folder.path() + "'");
  }
  // Pooled objects are released while the Lua state that may hold proxies to them still exists.
  // The base fixture then drops the engine, and the second clear takes whatever that step left in
  // the pool. Font configurations stay cached beyond the label that loaded them, so they are
  // dropped here rather than carried into the next test.
  void TearDown() override {
    GxAutoreleasePoolStack::sharedStack()->clearAll();
    removeFontConfigurationCache();
    GxLuaFixture::TearDown();
    GxAutoreleasePoolStack::sharedStack()->clearAll();
  }

  /// A w x h PNG whose left half is red and right half green.
  void writePng(const std::string& name, int w, int h) {
    // Packed RGBA rows, w * h * 4 bytes in all, which is the layout passed to GxImage below as raw
    // data.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // For w = 32, columns 0 to 15 are red (255, 0, 0) and columns 16 to 31 green (0, 255, 0).
        // The division rounds down, so with an odd width the middle column is green.
        const unsigned char left = x < w / 2 ? 255 : 0;
        rgba.insert(rgba.end(), {left, static_cast<unsigned char>(255 - left), 0, 255});
      }
    }
    GxImage image;
    // A failed ASSERT_ marks the test as failed but leaves only this helper; the calling test goes
    // on without the file.
    ASSERT_TRUE(image.initWithImageData(rgba.data(), static_cast<long>(rgba.size()), GxImage::kFmtRawData, w, h));
    ASSERT_TRUE(image.saveToFile(folder.file(name).c_str(), false));
  }
  void writeText(const std::string& name, const std::string& text) {
    // Binary mode keeps line ends as written. The unnamed stream closes at the end of the
    // statement, so the file is complete before a script opens it.
    std::ofstream(folder.file(name), std::ios::binary) << text;
  }
  /// Hands `object` to the scripts as the global `name`.
  void setGlobal(const char* name, GxObject* object, const char* type) {
    m_stack->pushGxObject(object, type);
    lua_setglobal(L, name);
  }
  /// Runs `code`, which must not raise; returns the global `value` as text.
  std::string value(const std::string& code) {
    // Clearing the global first makes a chunk that stops early read as "<nil>" instead of passing
    // on the result of the previous call.
    run("value = nil");
    const std::string out = run(code);
    // ASSERT_ macros need a void function, so this has to be an EXPECT_. The captured output goes
    // into the failure message because the returned text alone would not tell what was raised.
    EXPECT_EQ(out.find("[LUA ERROR]"), std::string::npos) << out;
    return globalString("value");
  }
  // Steps the scheduler by `dt` seconds directly, so a test decides exactly how much time its
  // actions and emitters see.
  void tick(float dt) { director->getScheduler()->update(dt); }

  gxtest::TempDir folder;
};

// Frames are given in pixels: red covers x 0 to 15 and green x 16 to 31 of the 32x16 image from
// writePng(), so the names match its two colours. At scale 2 the green frame starts at 16 / 2 = 8
// and is 8 wide.
const char* kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>frames</key><dict>"
    "<key>red</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
    "<key>sourceSize</key><string>{16,16}</string><key>rotated</key><false/></dict>"
    "<key>green</key><dict><key>frame</key><string>{{16,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
    "<key>sourceSize</key><string>{16,16}</string><key>rotated</key><false/></dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";

}  // namespace

TEST_F(GxLuaSpritesTest, SpritesComeFromFilesTexturesAndTheFrameCache) {
  writePng("sheet.png", 32, 16);
  writeText("sheet.plist", kSheet);
  // The rows share one Lua state and one frame cache, so their order matters. The third loads the
  // sheet, the fourth removes red, and the fourth to sixth all need the green frame that the third
  // brought in.
  struct Row {
    const char* code;  // sets `value`
    // Rectangles passed by a script are already in points, so the second row reads back its 2 and
    // 4 unscaled. Texture coordinates are fractions of the image: green runs from 16 / 32 = 0.5 to
    // 32 / 32 = 1.
    const char* value;
  } rows[] = {
      {"local s = GxSprite:create(folder .. 'sheet.png') value = s:getContentSize().width .. 'x' .. "
       "s:getContentSize().height .. ',' .. tolua.type(s)",
       "16x8,GxSprite"},
      {"local t = GxTextureCache:sharedTextureCache():addImage(folder .. 'sheet.png') "
       "local s = GxSprite:createWithTexture(t, GxRectMake(2, 0, 4, 3)) "
       "value = s:getTextureRect().origin.x .. ',' .. s:getContentSize().width .. ',' .. "
       "tostring(s:getTexture() == t)",
       "2,4,true"},
      {"local c = GxSpriteFrameCache:sharedSpriteFrameCache() "
       "c:addSpriteFramesWithFile(folder .. 'sheet.plist', folder .. 'sheet.png') "
       "local s = GxSprite:createWithSpriteFrameName('green') "
       "value = s:getTextureRect().origin.x .. ',' .. s:getContentSize().width .. ',' .. "
       "tostring(s:isFrameDisplayed(c:spriteFrameByName('green'))) .. ',' .. tostring(c:spriteFrameByName('blue'))",
       "8,8,true,nil"},
      {"local c = GxSpriteFrameCache:sharedSpriteFrameCache() c:removeSpriteFrameByName('red') "
       "local f = GxSpriteFrame:createWithTexture(c:spriteFrameByName('green'):getTexture(), GxRectMake(0, 0, 2, 2)) "
       "c:addSpriteFrame(f, 'dot') value = tostring(c:spriteFrameByName('red')) .. ',' .. "
       "c:spriteFrameByName('dot'):getRect().size.width",
       "nil,2"},
      {"local b = GxSpriteBatchNode:create(folder .. 'sheet.png') "
       "local s = GxSprite:createWithSpriteFrameName('green') b:addChild(s) s:setFlipX(true) "
       "value = b:getDescendants():count() .. ',' .. tostring(s:getBatchNode() == b) .. ',' .. "
       "tostring(s:isFlipX())",
       "1,true,true"},
      // A sprite's quad carries its texture coordinates; a batch node shares its atlas with its sprites.
      {"local b = GxSpriteBatchNode:create(folder .. 'sheet.png') local s = "
       "GxSprite:createWithSpriteFrameName('green') "
       "b:addChild(s) local q = s:getQuad() "
       "value = q.tl.texCoords.u .. ',' .. q.br.texCoords.u .. ',' .. b:getTextureAtlas():getTotalQuads() .. ',' .. "
       "tostring(s:getTextureAtlas() == b:getTextureAtlas())",
       "0.5,1,1,true"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(value(row.code), row.value);
  }
}

// A missing image gives nil; an unknown frame name is an engine assertion, raised in the script.
TEST_F(GxLuaSpritesTest, MissingImagesAndFramesReachTheScript) {
  EXPECT_EQ(value("value = tostring(GxSprite:create(folder .. 'none.png'))"), "nil");
  // This goes through run() because value() would itself fail on the [LUA ERROR] text expected
  // here. The count of 1 also rules out a second report of the same error.
  const std::string out = run("GxSprite:createWithSpriteFrameName('none')");
  EXPECT_EQ(gxtest::countOf(out, "[LUA ERROR] ASSERT FAILED ON LUA EXECUTE: Invalid spriteFrameName: none"), 1) << out;
}

TEST_F(GxLuaSpritesTest, ActionsAndAnimationsRunOnASprite) {
  writePng("sheet.png", 32, 16);
  writeText("sheet.plist", kSheet);
  // A Lua global does not own the engine object behind it, so `frames` and `sprite` are retained
  // until the script at the end of the test releases them. The sprite has no running scene above
  // it, hence the onEnter() and onExit() calls by hand. Two sequences run side by side: animation
  // then callback, and move then flip.
  run("local c = GxSpriteFrameCache:sharedSpriteFrameCache() "
      "c:addSpriteFramesWithFile(folder .. 'sheet.plist', folder .. 'sheet.png') "
      "frames = GxArray:create() frames:addObject(c:spriteFrameByName('red')) "
      "frames:addObject(c:spriteFrameByName('green')) frames:retain() "
      "local a = GxAnimation:createWithSpriteFrames(frames, 0.25) "
      "GxAnimationCache:sharedAnimationCache():addAnimation(a, 'walk') "
      "sprite = GxSprite:createWithSpriteFrameName('red') sprite:retain() sprite:onEnter() "
      "done = 0 "
      "sprite:runAction(GxSequence:createWithTwoActions("
      "GxAnimate:create(GxAnimationCache:sharedAnimationCache():animationByName('walk')), "
      "GxCallFunc:create(function() done = done + 1 end))) "
      "sprite:runAction(GxSequence:createWithTwoActions(GxMoveTo:create(0.5, gxp(20, 0)), GxFlipY:create(true))) "
      "duration = GxAnimationCache:sharedAnimationCache():animationByName('walk'):getDuration()");
  // Two frames of 0.25 s each.
  EXPECT_DOUBLE_EQ(globalNumber("duration"), 0.5);
  tick(0);
  // 0.3 s lies in the second frame's span, 0.25 to 0.5, so the frame at index 1, green, must be
  // showing.
  tick(0.3);
  EXPECT_EQ(value("value = tostring(sprite:isFrameDisplayed(frames:objectAtIndex(1)))"), "true");
  // The total is now 0.6 s, past the 0.5 s that both the animation and the move take. The closing
  // callback and flip have therefore run, the callback exactly once, and no action is left on the
  // sprite.
  tick(0.3);
  EXPECT_EQ(value("value = done .. ',' .. sprite:getPositionX() .. ',' .. tostring(sprite:isFlipY()) .. ',' .. "
                  "sprite:numberOfRunningActions()"),
            "1,20,true,0");
  // An animation's frame can be shown by name and index.
  EXPECT_EQ(value("sprite:setDisplayFrameWithAnimationName('walk', 0) "
                  "value = tostring(sprite:isFrameDisplayed(frames:objectAtIndex(0))) "
                  "sprite:onExit() sprite:release() frames:release()"),
            "true");
}

TEST_F(GxLuaSpritesTest, LabelsReportTheirSizeAndText) {
  writeText("test.fnt", gxtest::testFontText());
  writePng("testfont.png", 64, 64);
  writePng("digits.png", 20, 8);
  // Bitmap font labels hold one child per character, so 'AV' counts 2. Atlas labels take their
  // cell size in points, not divided by the scale: four characters of 10 give 40. In the text
  // field row the length 4000 exceeds the one character passed, and only that character is added:
  // 3 + 1 = 4.
  struct Row {
    const char* code;
    const char* value;
  } rows[] = {
      {"local l = GxLabelBMFont:create('AB', folder .. 'test.fnt') "
       "value = l:getContentSize().width .. 'x' .. l:getContentSize().height .. ',' .. l:getString()",
       "11x8,AB"},
      {"local l = GxLabelBMFont:create('AB', folder .. 'test.fnt', 1000, kGxTextAlignmentRight) l:setString('AV') "
       "value = l:getContentSize().width .. ',' .. l:getAlignment() .. ',' .. l:getChildrenCount()",
       "9,2,2"},
      {"local l = GxLabelAtlas:create('0110', folder .. 'digits.png', 10, 8, string.byte('0')) "
       "value = l:getContentSize().width .. 'x' .. l:getContentSize().height .. ',' .. l:getQuadsToDraw() "
       ".. ',' .. l:getString()",
       "40x8,4,0110"},
      {"local l = GxLabelTTF:create('Hello', 'Helvetica', 12) local w = l:getContentSize().width "
       "l:setString('Hello Hello') "
       "value = tostring(w > 0 and l:getContentSize().width > w) .. ',' .. l:getFontSize() .. ',' .. "
       "l:getFontName() .. ',' .. tolua.type(l)",
       "true,12,Helvetica,GxLabelTTF"},
      {"local l = GxLabelTTF:create('Hi', 'Helvetica', 12, GxSizeMake(50, 20), kGxTextAlignmentCenter) "
       "value = l:getContentSize().width .. 'x' .. l:getContentSize().height .. ',' .. l:getHorizontalAlignment()",
       "50x20,1"},
      {"local f = GxTextFieldTTF:textFieldWithPlaceHolder('name', 'Helvetica', 12) f:insertText('Bob', 3) "
       "f:insertText('!', 4000) "
       "value = f:getString() .. ',' .. f:getCharCount() .. ',' .. f:getPlaceHolder()",
       "Bob!,4,name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(value(row.code), row.value);
  }
  // Fonts stay cached until a script purges them: a changed font file is read again only then.
  std::string font = gxtest::testFontText();
  // Character codes 66 and 86 are B and V. Everything from B's entry up to V's is cut out, which
  // needs B's entry to stand before V's in the font text.
  font.erase(font.find("char id=66"), font.find("char id=86") - font.find("char id=66"));
  writeText("test.fnt", font);
  const char* width = "value = GxLabelBMFont:create('AB', folder .. 'test.fnt'):getContentSize().width";
  // The file has already changed, yet the width is still that of the cached configuration with B
  // in it.
  EXPECT_EQ(value(width), "11");
  run("GxLabelBMFont:purgeCachedData()");
  // After the purge the file is parsed again without B, and the same label shrinks from 11 to 5.
  EXPECT_EQ(value(width), "5");
}

TEST_F(GxLuaSpritesTest, MenuItemsCallTheirTapHandlers) {
  writePng("button.png", 16, 8);
  writePng("digits.png", 20, 8);
  // Each closure captures its own `item`, so the order of `taps` shows which handler ran for which
  // activate() call. The handler must be registered before activate(), which calls it.
  run("taps = {} "
      "local items = {GxMenuItemFont:create('Play'), GxMenuItemImage:create(folder .. 'button.png', "
      "folder .. 'button.png'), GxMenuItemAtlasFont:create('01', folder .. 'digits.png', 10, 8, string.byte('0'))} "
      "sizes = {} "
      "for i, item in ipairs(items) do "
      "item:registerScriptTapHandler(function(tag) taps[#taps + 1] = tolua.type(item) end) item:activate() "
      "sizes[#sizes + 1] = item:getContentSize().width end "
      "value = table.concat(taps, ',') imageWidth = sizes[2] atlasWidth = sizes[3]");
  EXPECT_EQ(globalString("value"), "GxMenuItemFont,GxMenuItemImage,GxMenuItemAtlasFont");
  // The image item is 16 / 2 = 8 wide, while the atlas item takes its cell size unscaled: 2
  // characters * 10 = 20.
  EXPECT_EQ(globalNumber("imageWidth"), 8);
  EXPECT_EQ(globalNumber("atlasWidth"), 20);

  // A toggle steps through its sub-items before its handler sees it.
  run("local t = GxMenuItemToggle:create(GxMenuItemFont:create('On')) t:addSubItem(GxMenuItemFont:create('Off')) "
      "t:registerScriptTapHandler(function() shown = t:getSelectedIndex() end) t:activate() "
      "value = tolua.type(t:selectedItem()) .. ',' .. t:getSubItems():count()");
  // The toggle starts at index 0 with two sub-items; one activate() moves it to 1, and the handler
  // already reads the new index.
  EXPECT_EQ(globalNumber("shown"), 1);
  EXPECT_EQ(globalString("value"), "GxMenuItemFont,2");
}

TEST_F(GxLuaSpritesTest, ProgressStreakRenderTextureParallaxAndParticles) {
  writePng("bar.png", 16, 8);
  // The progress runs from 0 to 100 in 1 s, so the half second ticked below should leave it at 50.
  // As with the sprite above, retain() and onEnter() stand in for a parent node and have to be
  // undone by the script.
  run("timer = GxProgressTimer:create(GxSprite:create(folder .. 'bar.png')) timer:retain() "
      "timer:setType(kGxProgressTimerTypeBar) timer:onEnter() "
      "timer:runAction(GxProgressFromTo:create(1, 0, 100))");
  tick(0);
  tick(0.5);
  // The percentage is read before the same chunk stops and releases the timer. It is compared with
  // a tolerance because it comes from stepped floating-point time. std::stod throws on "<nil>", so
  // a script that fails also ends the test here.
  EXPECT_NEAR(std::stod(value("value = timer:getPercentage() timer:stopAllActions() timer:onExit() timer:release()")),
              50, 1e-3);

  // In the parallax row the parent stands at (10, 0) and the child has ratio (0.5, 0) and offset
  // (0, 3). After visit() its local x is -10 + 10 * 0.5 = -5, which leaves it 5 from the origin,
  // half the parent's way; its y is the offset, 3.
  struct Row {
    const char* code;
    const char* value;
  } rows[] = {
      {"local s = GxMotionStreak:create(0.5, 1, 4, gxc3(255, 0, 0), folder .. 'bar.png') s:setFastMode(true) "
       "value = tostring(s:isFastMode()) .. ',' .. tostring(s:getTexture() ~= nil)",
       "true,true"},
      {"local r = GxRenderTexture:create(32, 16) r:beginWithClear(1, 0, 0, 1) r:endToLua() "
       "value = r:getSprite():getContentSize().width .. ',' .. tolua.type(r:getSprite())",
       "32,GxSprite"},
      {"local p = GxParallaxNode:create() local c = GxNode:create() p:addChild(c, 1, gxp(0.5, 0), gxp(0, 3)) "
       "p:setPosition(gxp(10, 0)) p:visit() value = p:getChildrenCount() .. ',' .. c:getPositionX() .. ',' .. "
       "c:getPositionY() .. ',' .. GxPointObject:create(gxp(1, 2), gxp(0, 0)):getRatio().y",
       "1,-5,3,2"},
      {"local p = GxParticleSnow:create() p:setTotalParticles(20) p:setPositionType(kGxPositionTypeGrouped) "
       "value = p:getTotalParticles() .. ',' .. tostring(p:isActive()) .. ',' .. p:getPositionType() .. ',' .. "
       "tolua.type(p)",
       "20,true,2,GxParticleSnow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(value(row.code), row.value);
  }

  // A running emitter fills with particles on the scheduler's ticks and empties once stopped.
  run("fire = GxParticleFire:create() fire:retain() fire:onEnter()");
  tick(0);
  tick(0.5);
  // The count is taken before stopSystem(), so it shows the emitter while it is still active.
  EXPECT_GT(std::stod(value("value = fire:getParticleCount() fire:stopSystem()")), 0);
  // Ten seconds outlast the particles still alive when the system was stopped.
  tick(10);
  EXPECT_EQ(value("value = fire:getParticleCount() .. ',' .. tostring(fire:isActive()) "
                  "fire:onExit() fire:release()"),
            "0,false");
}

// Scripts may hand nil where the engine expects an object or a name: each call gives nil, an
// object without that part, or the engine's assertion as a script error, and nothing crashes.
TEST_F(GxLuaSpritesTest, NilArgumentsAreRefusedWithoutACrash) {
  // `call` is pasted behind a return, so it has to be a single Lua expression. A method that
  // returns nothing also ends up as "nil".
  struct Row {
    const char* call;
    const char* outcome;  ///< "nil", "object", or "assert: " and the assertion's message
  } rows[] = {
      {"GxSprite:create(nil)", "assert: Invalid filename for sprite"},
      {"GxSprite:createWithTexture(nil)", "assert: Invalid texture for sprite"},
      {"GxSprite:createWithSpriteFrame(nil)", "nil"},
      {"GxSprite:create():setDisplayFrame(nil)", "nil"},
      {"GxSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile(nil)",
       "assert: plist filename should not be NULL"},
      {"GxSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName(nil)", "nil"},
      {"GxSpriteBatchNode:create(nil)", "nil"},
      {"GxAnimation:createWithSpriteFrames(nil)", "object"},
      {"GxAnimate:create(nil)", "assert: Animate: argument Animation must be non-NULL"},
      {"GxAnimationCache:sharedAnimationCache():addAnimation(nil, 'x')", "nil"},
      {"GxLabelBMFont:create(nil, nil)", "object"},
      {"GxLabelTTF:create(nil, nil, 12)", "assert: Invalid string"},
      {"GxLabelAtlas:create(nil, nil)", "nil"},
      {"GxMenuItemFont:create(nil)", "assert: Value length must be greater than 0"},
      {"GxMenuItemImage:create(nil, nil)", "object"},
      {"GxMenuItemLabel:create(nil)", "object"},
      {"GxMenuItemSprite:create(nil, nil)", "object"},
      {"GxMenuItemToggle:create(nil):activate()", "nil"},
      {"GxProgressTimer:create(nil)", "object"},
      {"GxMotionStreak:create(1, 1, 1, gxc3(1, 1, 1), nil)", "object"},
      {"GxParallaxNode:create():addChild(nil, 0, gxp(0, 0), gxp(0, 0))", "assert: Argument must be non-nil"},
      {"GxParticleSystemQuad:create(nil)", "assert: Particles: file not found"},
      {"GxTextFieldTTF:textFieldWithPlaceHolder(nil, nil, 12):insertText(nil, 3)", "nil"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    // The assertion prefix is shortened to "assert: ", while another kind of Lua error keeps its
    // own text and so matches no row. gsub() returns a count as well, but inside the and/or
    // expression only its first result is kept. The pcall() lets the chunk finish even when the
    // call raises.
    run(std::string("local ok, result = pcall(function() return ") + row.call +
        " end) outcome = not ok and tostring(result):gsub('^ASSERT FAILED ON LUA EXECUTE: ', 'assert: ') "
        "or type(result) == 'userdata' and 'object' or tostring(result)");
    EXPECT_EQ(globalString("outcome"), row.outcome);
    // Emptying the pool per row also destroys the objects that were built from nil, so trouble in
    // their destructors shows up under the row that made them.
    GxAutoreleasePoolStack::sharedStack()->clearAll();
  }
}
