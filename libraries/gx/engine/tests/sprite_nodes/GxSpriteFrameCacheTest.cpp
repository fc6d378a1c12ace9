/*
 * Feeds sprite sheets to the shared frame cache, either as plist text parsed in memory or as files
 * in a temporary folder, and checks the frames then found by name. The string helpers nest to
 * build a plist: key and value pairs go into entry(), entries into frames(), and the result,
 * beside an optional metadata(), into plist(). The tests cover how each format number is read,
 * which of two frames with one name stays, how frames leave the cache, and what a scene made from
 * a sheet draws.
 */
#include <gtest/gtest.h>

#include <string>

#include "../images/ImageFixtures.h"
#include "GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxDictionary.h"
#include "nodes/GxScene.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"

namespace {

using gx::GxRect;
using gx::GxSpriteFrame;
using gx::GxSpriteFrameCache;

// Wraps the body in the single root dictionary that the loader reads. The body is inserted as it
// stands, without XML escaping, so names and values must not hold markup characters.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

std::string frames(const std::string& entries) { return "<key>frames</key><dict>" + entries + "</dict>"; }

// The texture name is left out when empty, which suits the tests that pass a texture object to the
// cache. Leaving out the whole metadata block is how a test describes a format 0 sheet.
std::string metadata(int format, const std::string& texture = "") {
  std::string body = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
  if (!texture.empty()) body += "<key>textureFileName</key><string>" + texture + "</string>";
  return body + "</dict>";
}

std::string text(const char* key, const std::string& value) {
  return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

std::string real(const char* key, double value) {
  return std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>";
}

std::string integer(const char* key, int value) {
  return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

// Booleans in a plist are empty elements, with no text value to convert.
std::string flag(const char* key, bool value) {
  return std::string("<key>") + key + "</key>" + (value ? "<true/>" : "<false/>");
}

std::string entry(const std::string& name, const std::string& body) {
  return "<key>" + name + "</key><dict>" + body + "</dict>";
}

class GxSpriteFrameCacheTest : public gxtest::GxSpriteTest {
 protected:
  // The sheet is written anew for each test into the fixture's own folder, so plists stored beside
  // it can name it simply as sheet.png.
  void SetUp() override {
    GxSpriteTest::SetUp();
    cache = GxSpriteFrameCache::sharedSpriteFrameCache();
    scale = director->getContentScaleFactor();
    // 32 × 16 sheet: red left half, green right half (stored rotated in format 2 below).
    gxtest::Bytes pixels;
    // Pixels go row by row, four bytes each. Columns 0 to 15 are red and 16 to 31 green, so the
    // frames {{0,0},{16,16}} and {{16,0},{16,16}} each hold one solid colour.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool red = x < 16;
        pixels.insert(pixels.end(),
                      {static_cast<unsigned char>(red ? 255 : 0), static_cast<unsigned char>(red ? 0 : 255), 0, 255});
      }
    }
    gxtest::writeBytes(folder.file("sheet.png"), gxtest::makePng(32, 16, 4, pixels));
  }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = folder.file(name);
    gxtest::writeBytes(path, gxtest::Bytes(content.begin(), content.end()));
    return path;
  }

  // Passes the length along with the bytes, so the parser does not depend on a terminating zero.
  gx::GxDictionary* parse(const std::string& content) {
    return gx::GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(content.data()), content.size());
  }

  gxtest::TempFolder folder;
  GxSpriteFrameCache* cache = nullptr;
  float scale = 1;
};

TEST_F(GxSpriteFrameCacheTest, AllFourFormats) {
  gx::GxTexture2D* texture = solidTexture(64, 64, {1, 2, 3, 255});
  // No metadata here, so the sheet is read as format 0, with each number under its own key. The
  // negative originalWidth checks that the sign is dropped: -20 becomes 20.
  const std::string f0 =
      entry("a0", real("x", 1) + real("y", 2) + real("width", 3) + real("height", 4) + real("offsetX", 5) +
                      real("offsetY", 6) + integer("originalWidth", -20) + integer("originalHeight", 8));
  // Has the same body as the format 2 entry below, including rotated. Format 1 is expected to
  // ignore that flag, while format 2 honours it.
  const std::string f1 = entry("a1", text("frame", "{{1,2},{3,4}}") + text("offset", "{5,6}") +
                                         text("sourceSize", "{7,8}") + flag("rotated", true));
  const std::string f2 = entry("a2", text("frame", "{{1,2},{3,4}}") + text("offset", "{5,6}") +
                                         text("sourceSize", "{7,8}") + flag("rotated", true));
  // The size in textureRect, 30 by 40, differs on purpose from spriteSize, 3 by 4. The frame takes
  // its origin from the first and its size from the second, giving (1, 2, 3, 4) like the other
  // formats.
  const std::string f3 =
      entry("a3", text("spriteSize", "{3,4}") + text("spriteOffset", "{5,6}") + text("spriteSourceSize", "{7,8}") +
                      text("textureRect", "{{1,2},{30,40}}") + flag("textureRotated", true) +
                      "<key>aliases</key><array><string>alias3</string></array>");
  cache->addSpriteFramesWithDictionary(parse(plist(frames(f0))), texture);
  cache->addSpriteFramesWithDictionary(parse(plist(metadata(1) + frames(f1))), texture);
  cache->addSpriteFramesWithDictionary(parse(plist(metadata(2) + frames(f2))), texture);
  cache->addSpriteFramesWithDictionary(parse(plist(metadata(3) + frames(f3))), texture);

  struct Row {
    const char* name;
    bool rotated;
    float originalWidth;
  } rows[] = {{"a0", false, 20}, {"a1", false, 7}, {"a2", true, 7}, {"a3", true, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GxSpriteFrame* f = cache->spriteFrameByName(r.name);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->getRectInPixels().equals(GxRect(1, 2, 3, 4)));  // format 3 takes the sprite size
    EXPECT_EQ(f->isRotated(), r.rotated);
    EXPECT_FLOAT_EQ(f->getOffsetInPixels().x, 5);
    EXPECT_FLOAT_EQ(f->getOriginalSizeInPixels().width, r.originalWidth);
    // Pixel values are stored as read, while getRect() gives points: the width of 3 is divided by
    // the content scale.
    EXPECT_FLOAT_EQ(f->getRect().size.width, 3 / scale);
    EXPECT_EQ(f->getTexture(), texture);
  }
  // An alias leads to the same frame object, not to a copy.
  EXPECT_EQ(cache->spriteFrameByName("alias3"), cache->spriteFrameByName("a3"));

  const std::string log = gxtest::captureStdout([&] {
    // Format 4 is refused as a whole, so its entry never becomes a frame.
    cache->addSpriteFramesWithDictionary(parse(plist(metadata(4) + frames(entry("bad", "")))), texture);
    // Without original sizes a format 0 frame is still created. It logs a warning and keeps an
    // original width of 0.
    cache->addSpriteFramesWithDictionary(parse(plist(frames(entry("zero", real("x", 1))))), texture);
  });
  EXPECT_NE(log.find("format is not supported"), std::string::npos);
  EXPECT_EQ(cache->spriteFrameByName("bad"), nullptr);
  EXPECT_NE(log.find("addSpriteFramesWithDictionary : gx: WARNING: originalWidth/Height not found"), std::string::npos);
  EXPECT_FLOAT_EQ(cache->spriteFrameByName("zero")->getOriginalSizeInPixels().width, 0);
}

TEST_F(GxSpriteFrameCacheTest, FilesLoadOnceAndTheFirstFrameOfANameStays) {
  const std::string one =
      write("one.plist", plist(metadata(1, "sheet.png") + frames(entry("red", text("frame", "{{0,0},{16,16}}")))));
  // Uses the same frame name as the first file but starts at x = 16, so the origin tells which of
  // the two definitions the cache kept.
  const std::string two =
      write("two.plist", plist(metadata(1, "sheet.png") + frames(entry("red", text("frame", "{{16,0},{16,16}}")))));
  cache->addSpriteFramesWithFile(one.c_str());
  GxSpriteFrame* first = cache->spriteFrameByName("red");
  ASSERT_NE(first, nullptr);
  const std::string log = gxtest::captureStdout([&] { cache->addSpriteFramesWithFile(one.c_str()); });
  // An empty log shows that the repeated load was silent: reading the file again would find the
  // name red already taken.
  EXPECT_EQ(log, "");
  cache->addSpriteFramesWithFile(two.c_str());
  // The second file is new to the cache, yet its frame does not replace the existing one. Code
  // holding the first frame and code looking up the name therefore agree, and the origin stays at
  // 0.
  EXPECT_EQ(cache->spriteFrameByName("red"), first);
  EXPECT_FLOAT_EQ(first->getRectInPixels().origin.x, 0);
}

TEST_F(GxSpriteFrameCacheTest, TextureNamedAfterAPlistWithoutADot) {
  // The image has to exist before the plist is loaded, because the texture name is worked out from
  // the plist path during that load.
  gxtest::writeBytes(folder.file("nodot.png"), gxtest::readBytes(folder.file("sheet.png")));
  // With no metadata there is no texture name to read, and with no extension to replace, .png is
  // added to the end of the path.
  const std::string path =
      write("nodot", plist(frames(entry("f", real("width", 4) + real("height", 4) + integer("originalWidth", 4) +
                                                 integer("originalHeight", 4)))));
  const std::string log = gxtest::captureStdout([&] { cache->addSpriteFramesWithFile(path.c_str()); });
  EXPECT_NE(log.find("Trying to use file " + path + ".png as texture"), std::string::npos) << log;
  EXPECT_NE(cache->spriteFrameByName("f"), nullptr);
}

TEST_F(GxSpriteFrameCacheTest, RemovalsByAliasUnusedFileAndTexture) {
  gx::GxTexture2D* texture = solidTexture(8, 8, {0, 0, 0, 255});
  const std::string sheet =
      plist(metadata(3) + frames(entry("hero", text("spriteSize", "{2,2}") + text("textureRect", "{{0,0},{2,2}}") +
                                                   "<key>aliases</key><array><string>h</string></array>") +
                                 entry("villain", text("spriteSize", "{2,2}"))));
  cache->addSpriteFramesWithDictionary(parse(sheet), texture);
  // Removing by alias takes out the frame it stands for as well, so neither name finds anything
  // afterwards.
  cache->removeSpriteFrameByName("h");
  EXPECT_EQ(cache->spriteFrameByName("hero"), nullptr);
  EXPECT_EQ(cache->spriteFrameByName("h"), nullptr);

  // Puts hero back for the next step. villain was not removed, so its existing frame stays.
  cache->addSpriteFramesWithDictionary(parse(sheet), texture);
  // The sprite holds its own reference to the villain frame, which marks that frame as in use.
  // hero is held by the cache alone and goes.
  gx::GxSprite* shown = gx::GxSprite::createWithSpriteFrameName("villain");
  gxtest::captureStdout([&] { cache->removeUnusedSpriteFrames(); });
  EXPECT_EQ(cache->spriteFrameByName("hero"), nullptr);
  EXPECT_EQ(cache->spriteFrameByName("villain"), shown->displayFrame());

  // Unlike the removal of unused frames, this goes by texture and drops villain although a sprite
  // still shows it.
  cache->removeSpriteFramesFromTexture(texture);
  EXPECT_EQ(cache->spriteFrameByName("villain"), nullptr);

  cache->addSpriteFramesWithDictionary(parse(sheet), texture);
  // Parses the sheet a second time, so the match has to be made by frame name and not by the
  // identity of the dictionary.
  cache->removeSpriteFramesFromDictionary(parse(sheet));
  EXPECT_EQ(cache->spriteFrameByName("villain"), nullptr);
}

TEST_F(GxSpriteFrameCacheTest, PointsFollowTheContentScale) {
  // The texture is null because only the conversion from pixels to points is under test, and that
  // needs just the rectangle and the content scale.
  GxSpriteFrame* f =
      GxSpriteFrame::createWithTexture(nullptr, GxRect(10, 20, 30, 40), false, gx::GxPointZero, gx::GxSize(30, 40));
  EXPECT_TRUE(f->getRect().equals(GxRect(10 / scale, 20 / scale, 30 / scale, 40 / scale)));
  std::vector<gx::GxSpriteFramePolygon::Vertex> v = {{1, 2, 0.1f, 0.2f}};
  // The smallest well-formed polygon for this test: one vertex, and one triangle whose three
  // indices all refer to it.
  std::vector<uint16_t> i = {0, 0, 0};
  f->setPolygon(v, i);
  // setPolygon() takes over the contents of the vectors passed in, so a caller must not expect to
  // use v afterwards.
  EXPECT_TRUE(v.empty());
  auto* copy = static_cast<GxSpriteFrame*>(gx::gxAutorelease(f->copy()));
  ASSERT_NE(copy->getPolygon(), nullptr);
  // The copy gets a polygon object of its own with equal contents, so changing the polygon of one
  // frame leaves the other alone.
  EXPECT_NE(copy->getPolygon(), f->getPolygon());
  EXPECT_EQ(copy->getPolygon()->indices, f->getPolygon()->indices);
  EXPECT_FLOAT_EQ(copy->getPolygon()->vertices[0].u, 0.1f);
}

// A sprite-sheet scene drawn headless: a plain frame and a rotated one, batched and standalone.
TEST_F(GxSpriteFrameCacheTest, SpriteSheetSceneDrawsTheRightPixels) {
  // Format 2 is used because it honours the rotated flag. Both frames are 16 by 16, so the swap of
  // width and height for a rotated frame does not alter its size.
  const std::string sheet =
      write("scene.plist", plist(metadata(2, "sheet.png") +
                                 frames(entry("red", text("frame", "{{0,0},{16,16}}") + text("sourceSize", "{16,16}")) +
                                        entry("green", text("frame", "{{16,0},{16,16}}") +
                                                           text("sourceSize", "{16,16}") + flag("rotated", true)))));
  cache->addSpriteFramesWithFile(sheet.c_str());
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxSpriteBatchNode* batch =
      gx::GxSpriteBatchNode::createWithTexture(cache->spriteFrameByName("red")->getTexture());
  // red is drawn through the batch and green directly by the scene, so one picture covers both
  // drawing paths.
  scene->addChild(batch);
  gx::GxSprite* red = gx::GxSprite::createWithSpriteFrameName("red");
  red->setPosition(gx::GxPoint(100, 100));
  red->setScale(4);
  batch->addChild(red);
  gx::GxSprite* green = gx::GxSprite::createWithSpriteFrameName("green");
  green->setPosition(gx::GxPoint(300, 100));
  green->setScale(4);
  scene->addChild(green);
  director->runWithScene(scene);
  runFrames(2);
  // Design units are 2 window pixels.
  const auto r = pixelAt(200, 200);
  // The sprite centre at (300, 100) in design units is pixel (600, 200). Sampling the centre keeps
  // clear of the edges, where rounding or filtering could change the colour.
  const auto g = pixelAt(600, 200);
  // This pixel lies at 200 across in design units, midway between the two sprites, and shows that
  // nothing was drawn outside them.
  const auto empty = pixelAt(400, 500);
  EXPECT_EQ(r[0], 255);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[1], 255);
  EXPECT_EQ(empty[0], 0);
  EXPECT_EQ(empty[1], 0);
}

}  // namespace
