/*
 * Checks how a character-map label turns text into textured quads, sizes itself, applies opacity
 * and loads its map. The fixture makes a solid 128 × 32 texture and labels whose cells cover 8
 * pixels of it, with the cell size handed over in points. The tests then read back the label's
 * texture atlas, content size and draw count: texture coordinates are checked as fractions of the
 * map's pixels, vertices and sizes in points.
 */
#include <gtest/gtest.h>

#include <string>

#include "../images/ImageFixtures.h"
#include "../sprite_nodes/GxSpriteTestSupport.h"
#include "GxTestSupport.h"
#include "labels/GxLabelAtlas.h"
#include "shaders/GxDrawCounter.h"
#include "textures/GxTextureAtlas.h"

namespace {

using gx::GxLabelAtlas;

class GxLabelAtlasTest : public gxtest::GxSpriteTest {
 protected:
  void SetUp() override {
    GxSpriteTest::SetUp();
    scale = director->getContentScaleFactor();
    // 16 items per row of 8 × 8 pixels, 4 rows.
    map = solidTexture(128, 32, {255, 255, 255, 255});
  }
  // The item size is given in points, so 8 pixels are divided by the content scale and cut to a
  // whole number: at scale 2 the label gets 4. A failed init is reported, but the label is still
  // returned.
  GxLabelAtlas* makeLabel(const char* text) {
    auto* l = gx::gxAutorelease(new GxLabelAtlas());
    EXPECT_TRUE(l->initWithString(text, map, static_cast<unsigned>(8 / scale), static_cast<unsigned>(8 / scale), '0'));
    return l;
  }
  float scale = 1;
  gx::GxTexture2D* map = nullptr;
};

TEST_F(GxLabelAtlasTest, CharactersPickCellsFromTheStartCharacter) {
  GxLabelAtlas* l = makeLabel("A0");
  EXPECT_EQ(l->getItemsPerRow(), 16u);
  const gx::gxV3F_C4B_T2F_Quad* quads = l->getTextureAtlas()->getQuads();
  // 'A' is item 17: column 1, row 1.
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 8 / 128.f);
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 8 / 32.f);
  EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 16 / 128.f);
  EXPECT_FLOAT_EQ(quads[0].br.texCoords.v, 16 / 32.f);
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 0);
  EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, static_cast<float>(static_cast<unsigned>(8 / scale)));
}

TEST_F(GxLabelAtlasTest, GrowingAndEmptyText) {
  GxLabelAtlas* l = makeLabel("12");
  const float item = static_cast<float>(static_cast<unsigned>(8 / scale));
  l->setString("12345");
  EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 5u);
  EXPECT_GE(l->getTextureAtlas()->getCapacity(), 5u);
  EXPECT_FLOAT_EQ(l->getContentSize().width, 5 * item);
  EXPECT_STREQ(l->getString(), "12345");
  l->setString("");
  EXPECT_FLOAT_EQ(l->getContentSize().width, 0);
  // Empty text keeps the height of one item; just the width drops to zero.
  EXPECT_FLOAT_EQ(l->getContentSize().height, item);
  EXPECT_EQ(l->getQuadsToDraw(), 0u);
}

TEST_F(GxLabelAtlasTest, OpacityPremultipliesTheUniformButNotTheColour) {
  GxLabelAtlas* l = makeLabel("0");
  l->setOpacityModifyRGB(true);
  l->setOpacity(128);
  EXPECT_EQ(l->getColor().r, 255);
  EXPECT_EQ(l->getDisplayedColor().r, 128);  // the uniform carries 128/255 in every channel
  l->setOpacityModifyRGB(false);
  EXPECT_EQ(l->getDisplayedColor().r, 255);
  // The counter is global, so it is zeroed here to count this one draw alone.
  gx::g_numberOfDraws = 0;
  l->draw();
  EXPECT_EQ(gx::g_numberOfDraws, 1u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxLabelAtlasTest, IgnoringTheContentScaleTakesItemsAsPixels) {
  auto* l = gx::gxAutorelease(new GxLabelAtlas());
  ASSERT_TRUE(l->initWithString("1", map, 8, 8, '0'));
  l->setIgnoreContentScaleFactor(true);
  l->setString("1");
  // '1' is item 1, covering pixels 8 to 16 of the map. With the scale ignored, the 8 given to init
  // is already in pixels, so the right edge is 16/128.
  EXPECT_FLOAT_EQ(l->getTextureAtlas()->getQuads()[0].tr.texCoords.u, 16 / 128.f);
}

TEST_F(GxLabelAtlasTest, MissingMapFailsAndCharacterMapFilesLoad) {
  std::string log =
      gxtest::captureStdout([] { EXPECT_EQ(GxLabelAtlas::create("1", "/no/map.png", 8, 8, '0'), nullptr); });
  EXPECT_NE(log.find("Could not initialize GxAtlasNode. Invalid Texture."), std::string::npos);

  gxtest::TempFolder folder;
  gxtest::writeBytes(folder.file("digits.png"), gxtest::makePng(32, 8, 4, gxtest::Bytes(32 * 8 * 4, 255)));
  // The texture is named without a folder, and the image lies beside the description. Its 32
  // pixels hold four cells, '0' to '3', so "123" uses the last three.
  const std::string desc =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><integer>1</integer>"
      "<key>textureFilename</key><string>digits.png</string><key>itemWidth</key><integer>8</integer>"
      "<key>itemHeight</key><integer>8</integer><key>firstChar</key><integer>48</integer></dict></plist>";
  gxtest::writeBytes(folder.file("digits.plist"), gxtest::Bytes(desc.begin(), desc.end()));
  GxLabelAtlas* l = GxLabelAtlas::create("123", folder.file("digits.plist").c_str());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getQuadsToDraw(), 3u);
  EXPECT_FLOAT_EQ(l->getContentSize().width, 3 * static_cast<float>(static_cast<unsigned>(8 / scale)));
}

}  // namespace
