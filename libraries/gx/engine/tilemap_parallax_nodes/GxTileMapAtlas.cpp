/*
 * Turns the pixels of an image into a grid of textured quads. Loading keeps the pixel record,
 * counts the pixels with non-zero red, passes that count to the base class as the number of quads,
 * then writes one quad per counted pixel and notes which quad belongs to which cell. setTile()
 * uses that note to change a pixel and rewrite its quad in place. The quads are counted at load,
 * so setTile() can swap a tile but neither empty nor fill a cell.
 */
#include "tilemap_parallax_nodes/GxTileMapAtlas.h"

#include <cstdio>
#include <string>

#include "GxDirector.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "files/GxFileUtils.h"
#include "images/GxTga.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"

namespace gx {

namespace {

// updateAtlasValues() stores under these keys and setTile() looks them up, so both must build them
// here: cell (12, 7) gives "12,7". Two 32-bit numbers of up to 11 characters, the comma and the
// terminator need 24 bytes, which fits the buffer.
std::string cellKey(int x, int y) {
  char key[32];
  std::snprintf(key, sizeof key, "%d,%d", x, y);
  return key;
}

}  // namespace

GxTileMapAtlas::~GxTileMapAtlas() {
  tgaDestroy(m_tgaInfo);
  GX_SAFE_RELEASE(m_posToAtlasIndex);
}

GxTileMapAtlas* GxTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
  auto* atlas = new GxTileMapAtlas();
  if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
    delete atlas;
    return nullptr;
  }
  return gxAutorelease(atlas);
}

bool GxTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
  if (!loadTGAfile(mapFile)) return false;
  // The count has to be ready before the base initialiser runs, since it is passed on as the
  // number of quads.
  calculateItemsToRender();
  // Tested before the casts below, where a negative size would turn into a huge unsigned one.
  if (tileWidth <= 0 || tileHeight <= 0) return false;
  if (!GxAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth), static_cast<unsigned int>(tileHeight),
                                     static_cast<unsigned int>(m_itemsToRender))) {
    return false;
  }
  // updateAtlasValues() returns early without this dictionary, so it must exist before the call
  // below. The retain is given back by the destructor or by releaseMap().
  m_posToAtlasIndex = GxDictionary::create();
  m_posToAtlasIndex->retain();
  updateAtlasValues();
  // One pixel of the map is one tile on screen: a 20 by 10 map of 32 by 32 tiles measures 640 by
  // 320.
  setContentSize(GxSize(float(m_tgaInfo->width) * float(tileWidth), float(m_tgaInfo->height) * float(tileHeight)));
  return true;
}

bool GxTileMapAtlas::loadTGAfile(const char* file) {
  GX_ASSERT(file != nullptr, "file must be non-nil");
  if (!file) return false;
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(file);
  TgaImage* image = tgaLoad(path.c_str());
  // A record may exist and still carry a bad status or no pixels. It is not yet owned by the node
  // at this point, so each failure path destroys it here.
  const bool loaded = image && image->status == kGxTgaOk && image->imageData;
  GX_ASSERT(loaded, "TileMapAtlasLoadTGA : TileMapAtlas cannot load TGA file");
  if (!loaded) {
    tgaDestroy(image);
    return false;
  }
  // Cells are read as 3-byte colours: any other depth would be misread or overrun the pixels.
  if (image->pixelDepth != 24) {
    engineLog("TileMapAtlas: '%s' has %d bits per pixel, tile maps need 24", file, int(image->pixelDepth));
    tgaDestroy(image);
    return false;
  }
  setTGAInfo(image);
  return true;
}

void GxTileMapAtlas::setTGAInfo(TgaImage* info) {
  // Setting the same record again must not destroy it, or the member would be left pointing at
  // freed memory.
  if (info == m_tgaInfo) return;
  tgaDestroy(m_tgaInfo);
  m_tgaInfo = info;
}

// Viewing the bytes as 3-byte cells relies on the depth check in loadTGAfile(). Callers make sure
// that a map is present.
gxColor3B* GxTileMapAtlas::cells() const { return reinterpret_cast<gxColor3B*>(m_tgaInfo->imageData); }

void GxTileMapAtlas::calculateItemsToRender() {
  GX_ASSERT(m_tgaInfo != nullptr, "tgaInfo must be non-nil");
  m_itemsToRender = 0;
  if (!m_tgaInfo) return;
  const int width = m_tgaInfo->width;
  const int height = m_tgaInfo->height;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      // The same test as in updateAtlasValues(), so that the count equals the number of quads
      // written there.
      if (cells()[x + y * width].r != 0) ++m_itemsToRender;
    }
  }
}

// Quad indices are handed out column by column, skipping empty cells. In a 2 by 2 map where only
// (1, 1) is empty, (0, 0) gets 0, (0, 1) gets 1 and (1, 0) gets 2.
void GxTileMapAtlas::updateAtlasValues() {
  GX_ASSERT(m_tgaInfo != nullptr, "tgaInfo must be non-nil");
  if (!m_tgaInfo || !m_posToAtlasIndex) return;
  const int width = m_tgaInfo->width;
  const int height = m_tgaInfo->height;
  int total = 0;
  for (int x = 0; x < width; ++x) {
    // The limit on total keeps the indices within the counted quads even if pixels were changed
    // after the count.
    for (int y = 0; y < height && total < m_itemsToRender; ++y) {
      const gxColor3B value = cells()[x + y * width];
      if (value.r == 0) continue;
      updateAtlasValueAt(GxPoint(float(x), float(y)), value, static_cast<unsigned int>(total));
      m_posToAtlasIndex->setObject(GxInteger::create(total), cellKey(x, y));
      ++total;
    }
  }
}

void GxTileMapAtlas::updateAtlasValueAt(const GxPoint& pos, const gxColor3B& value, unsigned int index) {
  const bool fits = index < m_textureAtlas->getCapacity();
  GX_ASSERT(fits, "updateAtlasValueAt: Invalid index");
  // A zero m_itemsPerRow would make the remainder and the division below divide by zero.
  if (!fits || m_itemsPerRow == 0) return;
  const int x = static_cast<int>(pos.x);
  const int y = static_cast<int>(pos.y);
  // Here row is the place across the sheet and col the line down it. With 16 tiles per line, red
  // 37 gives row 5 and col 2; for 32-pixel tiles on a 512 by 512 sheet that means left 0.3125,
  // right 0.375, top 0.125 and bottom 0.1875.
  const unsigned int row = value.r % m_itemsPerRow;
  const unsigned int col = value.r / m_itemsPerRow;

  GxTexture2D* texture = m_textureAtlas->getTexture();
  const auto textureWide = static_cast<float>(texture->getPixelsWide());
  const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  const float itemWidthInPixels = float(m_itemWidth) * scale;
  const float itemHeightInPixels = float(m_itemHeight) * scale;
  const float left = float(row) * itemWidthInPixels / textureWide;
  const float right = left + itemWidthInPixels / textureWide;
  const float top = float(col) * itemHeightInPixels / textureHigh;
  const float bottom = top + itemHeightInPixels / textureHigh;

  gxV3F_C4B_T2F_Quad quad{};
  quad.tl.texCoords = {left, top};
  quad.tr.texCoords = {right, top};
  quad.bl.texCoords = {left, bottom};
  quad.br.texCoords = {right, bottom};
  const float w = float(m_itemWidth);
  const float h = float(m_itemHeight);
  // Positions use the unscaled tile size, unlike the texture coordinates: cell (2, 1) of 32 by 32
  // tiles spans x 64 to 96 and y 32 to 64.
  quad.bl.vertices = {float(x) * w, float(y) * h, 0};
  quad.br.vertices = {float(x) * w + w, float(y) * h, 0};
  quad.tl.vertices = {float(x) * w, float(y) * h + h, 0};
  quad.tr.vertices = {float(x) * w + w, float(y) * h + h, 0};
  const gxColor3B& color = getDisplayedColor();
  const gxColor4B c = {color.r, color.g, color.b, getDisplayedOpacity()};
  quad.tl.colors = c;
  quad.tr.colors = c;
  quad.bl.colors = c;
  quad.br.colors = c;
  m_textureAtlas->updateQuad(&quad, index);
}

bool GxTileMapAtlas::checkPosition(const GxPoint& position) const {
  // With a width of 10, 9.9 passes while 10 and -0.5 fail. The casts to unsigned in cellIndex()
  // depend on this test.
  const bool xInside = position.x >= 0 && position.x < m_tgaInfo->width;
  GX_ASSERT(xInside, "Invalid position.x");
  const bool yInside = position.y >= 0 && position.y < m_tgaInfo->height;
  GX_ASSERT(yInside, "Invalid position.y");
  return xInside && yInside;
}

unsigned int GxTileMapAtlas::cellIndex(const GxPoint& position) const {
  // Each coordinate is cut to a whole number before the sum: (3.7, 2) in a map 10 wide gives 3 + 2
  // * 10 = 23.
  return static_cast<unsigned int>(position.x) +
         static_cast<unsigned int>(position.y) * static_cast<unsigned int>(m_tgaInfo->width);
}

void GxTileMapAtlas::setTile(const gxColor3B& tile, const GxPoint& position) {
  GX_ASSERT(m_tgaInfo != nullptr, "tgaInfo must not be nil");
  GX_ASSERT(m_posToAtlasIndex != nullptr, "posToAtlasIndex must not be nil");
  if (!m_tgaInfo || !m_posToAtlasIndex || !checkPosition(position)) return;
  GX_ASSERT(tile.r != 0, "R component must be non 0");
  // Storing red 0 would mark the cell as empty while its quad stayed, and the next test would then
  // refuse every later change.
  if (tile.r == 0) return;
  gxColor3B& value = cells()[cellIndex(position)];
  if (value.r == 0) {
    engineLog("gx: Value.r must be non 0.");
    return;
  }
  auto* index = dynamic_cast<GxInteger*>(
      m_posToAtlasIndex->objectForKey(cellKey(static_cast<int>(position.x), static_cast<int>(position.y))));
  if (!index) return;
  // The pixel changes only once its quad index is known, so a failed lookup leaves the map as it
  // was.
  value = tile;
  updateAtlasValueAt(position, tile, static_cast<unsigned int>(index->getValue()));
}

gxColor3B GxTileMapAtlas::tileAt(const GxPoint& position) {
  GX_ASSERT(m_tgaInfo != nullptr, "tgaInfo must not be nil");
  if (!m_tgaInfo || !checkPosition(position)) return gxColor3B{0, 0, 0};
  return cells()[cellIndex(position)];
}

void GxTileMapAtlas::releaseMap() {
  // With m_tgaInfo null, the checks in tileAt(), setTile() and updateAtlasValues() end those calls
  // early.
  setTGAInfo(nullptr);
  GX_SAFE_RELEASE_NULL(m_posToAtlasIndex);
}

}  // namespace gx
