/*
 * Tests loading animations into the shared animation cache from property lists of both formats,
 * and building one from sprite frames in code. The fixture registers three named frames in the
 * shared sprite frame cache, because list entries refer to frames by name and are resolved there
 * during loading. Tests then feed in a dictionary or a file, look up the results by name and, for
 * faulty input, search the captured output for messages. When a file names sprite sheets, their
 * frames have to reach the frame cache before the animations are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "../images/ImageFixtures.h"
#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace {

using gx::GxAnimation;
using gx::GxAnimationCache;

class GxAnimationCacheTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    cache = GxAnimationCache::sharedAnimationCache();
    frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    for (const char* name : {"f1", "f2", "f3"}) {
      // A null texture will do, since the tests look at names, counts and pointers and draw
      // nothing.
      frames->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(nullptr, gx::GxRect(0, 0, 1, 1)), name);
    }
  }
  // Wraps a fragment in the plist header and root dictionary, so tests write only the keys. An
  // empty body gives a dictionary without keys.
  static gx::GxDictionary* parse(const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return gx::GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
  }
  GxAnimationCache* cache = nullptr;
  gx::GxSpriteFrameCache* frames = nullptr;
};

TEST_F(GxAnimationCacheTest, Version1SkipsMissingFramesAndSaysSo) {
  const std::string log = gxtest::captureStdout([&] {
    // Without a properties entry the list is read as version 1, where frames is a plain array of
    // names and delay is the time per unit.
    cache->addAnimationsWithDictionary(
        parse("<key>animations</key><dict>"
              "<key>walk</key><dict><key>frames</key><array><string>f1</string><string>gone</string></array>"
              "<key>delay</key><real>0.2</real></dict>"
              "<key>none</key><dict><key>frames</key><array><string>gone</string></array></dict>"
              "<key>empty</key><dict></dict>"
              "</dict>"),
        nullptr);
  });
  GxAnimation* walk = cache->animationByName("walk");
  ASSERT_NE(walk, nullptr);
  // One of the two names resolves, so "walk" is kept with f1 alone.
  EXPECT_EQ(walk->getFrames()->count(), 1u);
  EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.2f);
  // The list gives no loop count, and the default is one.
  EXPECT_EQ(walk->getLoops(), 1u);
  EXPECT_NE(log.find("Animation 'walk' refers to frame 'gone'"), std::string::npos);
  EXPECT_NE(log.find("Some or all of the frames for the animation 'walk' may be missing."), std::string::npos);
  // No name resolves here, so nothing is stored under "none".
  EXPECT_EQ(cache->animationByName("none"), nullptr);
  EXPECT_NE(log.find("None of the frames for animation 'none'"), std::string::npos);
  EXPECT_NE(log.find("Animation 'empty' found in dictionary without any frames"), std::string::npos);
}

TEST_F(GxAnimationCacheTest, Version2LoopsUnitsAndUserInfo) {
  // Format 2 describes each frame by a dictionary with its own delayUnits and an optional
  // notification, which becomes the frame's user info.
  cache->addAnimationsWithDictionary(
      parse("<key>properties</key><dict><key>format</key><integer>2</integer></dict>"
            "<key>animations</key><dict>"
            "<key>once</key><dict><key>loops</key><string></string><key>delayPerUnit</key><real>0.1</real>"
            "<key>restoreOriginalFrame</key><true/><key>frames</key><array>"
            "<dict><key>spriteframe</key><string>f1</string><key>delayUnits</key><real>1</real></dict>"
            "<dict><key>spriteframe</key><string>f2</string><key>delayUnits</key><real>2.5</real>"
            "<key>notification</key><dict><key>hit</key><string>yes</string></dict></dict>"
            "</array></dict>"
            "<key>thrice</key><dict><key>loops</key><string>3</string><key>frames</key><array>"
            "<dict><key>spriteframe</key><string>gone</string></dict></array></dict>"
            "</dict>"),
      nullptr);
  GxAnimation* once = cache->animationByName("once");
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->getLoops(), 1u);
  EXPECT_TRUE(once->getRestoreOriginalFrame());
  // 1 + 2.5 units; at 0.1 s per unit that makes the 0.35 s checked next.
  EXPECT_FLOAT_EQ(once->getTotalDelayUnits(), 3.5f);
  EXPECT_FLOAT_EQ(once->getDuration(), 0.35f);
  auto* second = static_cast<gx::GxAnimationFrame*>(once->getFrames()->objectAtIndex(1));
  ASSERT_NE(second->getUserInfo(), nullptr);
  // This is the same object, not a copy: the animation shares its sprite frame with the frame
  // cache, so a change to it would show in both.
  EXPECT_EQ(second->getSpriteFrame(), frames->spriteFrameByName("f2"));
  // Unlike version 1, an animation whose frames are all missing is stored empty.
  GxAnimation* thrice = cache->animationByName("thrice");
  ASSERT_NE(thrice, nullptr);
  // The list holds the loop count as a string, and loading converts "3" to 3.
  EXPECT_EQ(thrice->getLoops(), 3u);
  EXPECT_EQ(thrice->getFrames()->count(), 0u);
}

TEST_F(GxAnimationCacheTest, BadInputsReportAndAddNothing) {
  const std::string log = gxtest::captureStdout([&] {
    // The three calls fail at different points: no animations key, an unsupported format number,
    // and a file that does not exist. Each failure is reported as a message and the next call
    // still runs.
    cache->addAnimationsWithDictionary(parse(""), nullptr);
    cache->addAnimationsWithDictionary(
        parse("<key>properties</key><dict><key>format</key><integer>7</integer></dict><key>animations</key><dict/>"),
        nullptr);
    cache->addAnimationsWithFile("/no/such/animations.plist");
  });
  EXPECT_NE(log.find("No animations were found in provided dictionary."), std::string::npos);
  EXPECT_NE(log.find("Invalid animation format"), std::string::npos);
  EXPECT_NE(log.find("GxAnimationCache: File could not be found"), std::string::npos);
}

TEST_F(GxAnimationCacheTest, SpriteSheetsNamedByTheListAreLoadedFirst) {
  gxtest::TempFolder folder;
  // 2 x 2 pixels with 4 channels take 16 bytes, all set to 255.
  gxtest::writeBytes(folder.file("s.png"), gxtest::makePng(2, 2, 4, gxtest::Bytes(16, 255)));
  const std::string sheet =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict><key>format</key>"
      "<integer>1</integer><key>textureFileName</key><string>s.png</string></dict><key>frames</key><dict>"
      "<key>sheetFrame</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict></dict></dict></plist>";
  gxtest::writeBytes(folder.file("s.plist"), gxtest::Bytes(sheet.begin(), sheet.end()));
  const std::string list =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>properties</key><dict><key>format</key>"
      "<integer>1</integer><key>spritesheets</key><array><string>s.plist</string></array></dict>"
      "<key>animations</key><dict><key>a</key><dict><key>frames</key><array><string>sheetFrame</string>"
      "</array></dict></dict></dict></plist>";
  gxtest::writeBytes(folder.file("anim.plist"), gxtest::Bytes(list.begin(), list.end()));
  // All the files must be written by now, since loading follows a chain: the list names s.plist,
  // which in turn names s.png.
  cache->addAnimationsWithFile(folder.file("anim.plist").c_str());
  ASSERT_NE(cache->animationByName("a"), nullptr);
  // sheetFrame is not among the fixture's frames, so a count of 1 means the sheet was read before
  // the animation was built.
  EXPECT_EQ(cache->animationByName("a")->getFrames()->count(), 1u);
  cache->removeAnimationByName("a");
  // A null name is accepted and removes nothing.
  cache->removeAnimationByName(nullptr);
  EXPECT_EQ(cache->animationByName("a"), nullptr);
}

TEST_F(GxAnimationCacheTest, AnimationFromSpriteFrames) {
  gx::GxArray* list = gx::GxArray::create();
  list->addObject(frames->spriteFrameByName("f1"));
  list->addObject(frames->spriteFrameByName("f2"));
  GxAnimation* animation = GxAnimation::createWithSpriteFrames(list, 0.25f);
  // Plain sprite frames count as one unit each: 2 here, 3 once f3 is added, and 3 * 0.25 s = 0.75
  // s.
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2);
  animation->addSpriteFrame(frames->spriteFrameByName("f3"));
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3);
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.75f);
  gx::GxArray* wrong = gx::GxArray::create();
  // An array is not a sprite frame, so the element check prints its message, and execution carries
  // on past it.
  wrong->addObject(gx::GxArray::create());
  const std::string log = gxtest::captureStdout([&] { GxAnimation::createWithSpriteFrames(wrong, 1); });
  EXPECT_NE(log.find("element type is wrong!"), std::string::npos);
}

}  // namespace
