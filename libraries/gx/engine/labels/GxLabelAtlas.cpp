/*
 * Lays out a string as one row of equal cells cut from a grid texture, one quad per byte. Both
 * create paths end in the texture form of initWithString; the property list form first reads the
 * cell size, start character and texture name from a file. setString then makes room in the
 * texture atlas, stores the text and calls updateAtlasValues, which rewrites the quads from
 * m_string, the item size and the displayed color. The base node has to be initialized before
 * that, because the layout relies on its texture atlas and cell counts.
 */
#include "labels/GxLabelAtlas.h"

#include <cstring>

#include "GxDirector.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxDictionaryValues.h"
#include "files/GxFileUtils.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

GxLabelAtlas* GxLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap) {
  GxTexture2D* texture = charMapFile ? GxTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
  auto* label = new GxLabelAtlas();
  return gxCreated(label, label->initWithString(string, texture, itemWidth, itemHeight, startCharMap));
}

GxLabelAtlas* GxLabelAtlas::create(const char* string, const char* fntFile) {
  auto* label = new GxLabelAtlas();
  return gxCreated(label, label->initWithString(string, fntFile));
}

bool GxLabelAtlas::initWithString(const char* string, GxTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
  const unsigned int length = string ? static_cast<unsigned int>(std::strlen(string)) : 0;
  if (!GxAtlasNode::initWithTexture(texture, itemWidth, itemHeight, length)) return false;
  // Set before setString, which already picks cells with it. Values above 255 lose their high
  // bits, since the map is addressed by single bytes.
  m_mapStartChar = static_cast<unsigned char>(startCharMap);
  setString(string);
  return true;
}

bool GxLabelAtlas::initWithString(const char* string, const char* fntFile) {
  if (!fntFile) return false;
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
  // The slash is kept so that the texture name can be appended directly: "fonts/digits.plist"
  // gives "fonts/". A path without a slash gives an empty directory.
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  GxDictionary* dict = GxDictionary::createWithContentsOfFile(path.c_str());
  if (!dict) {
    engineLog("gx: GxLabelAtlas: could not read the character map %s", fntFile);
    return false;
  }
  GX_ASSERT(gxIntIn(dict, "version") == 1, "Unsupported version. Upgrade gx version");
  auto* textureName = dynamic_cast<GxString*>(dict->objectForKey("textureFilename"));
  const std::string textureFile = directory + (textureName ? textureName->getCString() : "");
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  // The file's sizes are divided by the content scale here, and updateAtlasValues multiplies by it
  // again unless the scale is ignored. At scale 2 an itemWidth of 32 becomes 16; a fraction is
  // dropped.
  const auto width = static_cast<unsigned int>(static_cast<float>(gxIntIn(dict, "itemWidth")) / scale);
  const auto height = static_cast<unsigned int>(static_cast<float>(gxIntIn(dict, "itemHeight")) / scale);
  const auto first = static_cast<unsigned int>(gxIntIn(dict, "firstChar"));
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(textureFile.c_str());
  return initWithString(string, texture, width, height, first);
}

void GxLabelAtlas::updateAtlasValues() {
  if (!m_textureAtlas || !m_textureAtlas->getTexture()) return;
  const auto n = static_cast<unsigned int>(m_string.size());
  GxTexture2D* texture = m_textureAtlas->getTexture();
  const auto textureWide = static_cast<float>(texture->getPixelsWide());
  const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
  const float scale = m_ignoreContentScaleFactor ? 1.0f : GxDirector::sharedDirector()->getContentScaleFactor();
  const float itemWidthInPixels = static_cast<float>(m_itemWidth) * scale;
  const float itemHeightInPixels = static_cast<float>(m_itemHeight) * scale;

  GX_ASSERT(n <= m_textureAtlas->getCapacity(), "updateAtlasValues: Invalid String length");
  // Keeps the loop below within the quads the atlas has room for.
  const unsigned int count = n <= m_textureAtlas->getCapacity() ? n : m_textureAtlas->getCapacity();
  if (m_itemsPerRow == 0) return;                          // an item wider than the map has no cells
  gxV3F_C4B_T2F_Quad* quads = m_textureAtlas->getQuads();  // marks them for upload
  const gxColor4B color = {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
  const auto w = static_cast<float>(m_itemWidth);
  const auto h = static_cast<float>(m_itemHeight);
  for (unsigned int i = 0; i < count; ++i) {
    // The subtraction is cut back to a byte, so a code below the start character wraps round: with
    // start 32, byte 31 gives 255. With 16 items per row, 'A' (65) gives 33, which is row 2,
    // column 1.
    const auto a = static_cast<unsigned char>(static_cast<unsigned char>(m_string[i]) - m_mapStartChar);
    const float row = static_cast<float>(a / m_itemsPerRow);
    const float column = static_cast<float>(a % m_itemsPerRow);
    const float left = column * itemWidthInPixels / textureWide;
    const float top = row * itemHeightInPixels / textureHigh;
    const float right = left + itemWidthInPixels / textureWide;
    const float bottom = top + itemHeightInPixels / textureHigh;
    gxV3F_C4B_T2F_Quad& quad = quads[i];
    quad.tl.texCoords = {left, top};
    quad.bl.texCoords = {left, bottom};
    quad.tr.texCoords = {right, top};
    quad.br.texCoords = {right, bottom};
    // Vertices use the unscaled item size, unlike the texture coordinates: with w = 8 the quad at
    // i = 2 spans x 16 to 24.
    const float x = static_cast<float>(i) * w;
    quad.tl.vertices = {x, h, 0};
    quad.bl.vertices = {x, 0, 0};
    quad.tr.vertices = {x + w, h, 0};
    quad.br.vertices = {x + w, 0, 0};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
  }
  if (count > 0) {
    // The total is raised but not lowered here: 5 characters over a total of 3 add 2, while a
    // shorter text leaves it alone and just lowers m_quadsToDraw in setString.
    const unsigned int total = m_textureAtlas->getTotalQuads();
    if (count > total) m_textureAtlas->increaseTotalQuadsWith(count - total);
  }
}

void GxLabelAtlas::setString(const char* label) {
  const std::string text = label ? label : "";
  const auto n = static_cast<unsigned int>(text.size());
  // Room has to exist before updateAtlasValues writes the quads. n counts bytes, so a multi-byte
  // UTF-8 character takes several cells.
  if (m_textureAtlas && n > m_textureAtlas->getTotalQuads()) m_textureAtlas->resizeCapacity(n);
  m_string = text;
  updateAtlasValues();
  setContentSize(GxSize(static_cast<float>(n * m_itemWidth), static_cast<float>(m_itemHeight)));
  m_quadsToDraw = n;
}

}  // namespace gx
