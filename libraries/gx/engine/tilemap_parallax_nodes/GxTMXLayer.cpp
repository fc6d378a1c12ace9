/*
 * Draws one map layer as a batch of quads from a single tileset texture and lets its tiles be read
 * and edited afterwards. Creation takes over the tile array, setupTiles turns the non-zero entries
 * into quads, and later edits go through setTileGID. The tile array, the atlas quads and
 * m_atlasIndexArray, which holds the linear tile index of the quads in ascending order, must stay
 * in step. Quads are written through one reused sprite, while tileAt makes a lasting sprite tagged
 * with its linear index. After releaseMap the quads remain but tile queries are refused.
 */
#include "tilemap_parallax_nodes/GxTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"
#include "images/GxImage.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"
#include "textures/GxTextureFileKind.h"
#include "tilemap_parallax_nodes/GxTMXXMLParser.h"

namespace gx {

namespace {

// Converts pixels to points: with a factor of 2, a 32 pixel tile at x 64 becomes 16 points wide at
// x 32.
GxRect scaled(const GxRect& rect, float factor) {
  return GxRect(rect.origin.x / factor, rect.origin.y / factor, rect.size.width / factor, rect.size.height / factor);
}

// The tileset's image with its transparent colour keyed out, as Tiled draws it; cached
// under the image's path with the colour appended.
GxTexture2D* tilesetTexture(const GxTMXTilesetInfo& tileset) {
  GxTextureCache* cache = GxTextureCache::sharedTextureCache();
  if (!tileset.m_hasTransparentColor) return cache->addImage(tileset.m_sourceImage.c_str());
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(tileset.m_sourceImage.c_str());
  const gxColor3B key = tileset.m_transparentColor;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "#trans=%02x%02x%02x", key.r, key.g, key.b);
  // The colour is part of the key, so one image used with two transparent colours gives two
  // textures, and neither replaces the plain image.
  const std::string cacheKey = path + suffix;
  if (GxTexture2D* cached = cache->textureForKey(cacheKey.c_str())) return cached;
  auto* image = new GxImage();
  GxTexture2D* texture = nullptr;
  if (image->initWithImageFile(path.c_str(), gxTextureFileKindForPath(path.c_str()).imageKind)) {
    unsigned char* pixel = image->getData();
    for (int i = 0; i < image->getDataLen(); ++i, pixel += 4) {
      // Premultiplied pixels show their own colour only when opaque.
      const bool opaque = pixel[3] == 255 || !image->isPremultipliedAlpha();
      // All four bytes are cleared, not just alpha, because with premultiplied blending a leftover
      // colour would still be added to what lies behind.
      if (opaque && pixel[0] == key.r && pixel[1] == key.g && pixel[2] == key.b) std::fill(pixel, pixel + 4, 0);
    }
    texture = cache->addUIImage(image, cacheKey.c_str());
  }
  // Balances the new above on both paths. If loading failed, texture is still null; the layer is
  // then created without one and setupTiles logs it.
  image->release();
  return texture;
}

/// The tiles of a layer record that are not empty.
unsigned int presentTiles(const GxTMXLayerInfo* layerInfo) {
  // A record without data counts as empty. Otherwise the zeros are subtracted from the total, so a
  // 10 by 10 layer with 90 zeros gives 10.
  if (!layerInfo->m_tiles) return 0;
  const size_t count = size_t(layerInfo->m_layerSize.width) * size_t(layerInfo->m_layerSize.height);
  return static_cast<unsigned int>(count - size_t(std::count(layerInfo->m_tiles, layerInfo->m_tiles + count, 0u)));
}

}  // namespace

GxTMXLayer::~GxTMXLayer() {
  GX_SAFE_RELEASE(m_tileSet);
  GX_SAFE_RELEASE(m_reusedTile);
  GX_SAFE_RELEASE(m_properties);
  delete[] m_tiles;
}

GxTMXLayer* GxTMXLayer::create(GxTMXTilesetInfo* tilesetInfo, GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo) {
  auto* layer = new GxTMXLayer();
  if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
    delete layer;
    return nullptr;
  }
  return gxAutorelease(layer);
}

bool GxTMXLayer::initWithTilesetInfo(GxTMXTilesetInfo* tilesetInfo, GxTMXLayerInfo* layerInfo, GxTMXMapInfo* mapInfo) {
  if (!layerInfo || !mapInfo) return false;
  const GxSize size = layerInfo->m_layerSize;
  // The atlas starts at 35 % of the layer and grows as tiles are added, but never larger than
  // the tiles there are: a layer declared large with little or no data costs little.
  const unsigned int present = presentTiles(layerInfo);
  // A full 100 by 100 layer starts with room for 3501 quads, while one of that size with 50 tiles
  // starts with 51. The added one keeps the capacity above zero for an empty layer.
  const auto capacity = std::min(static_cast<unsigned int>(size.width * size.height * 0.35f + 1), present + 1);
  GxTexture2D* texture = nullptr;
  if (tilesetInfo) texture = tilesetTexture(*tilesetInfo);
  // Failure here comes before the tile array is taken over, so layerInfo still owns it.
  if (!initWithTexture(texture, capacity)) return false;

  m_layerName = layerInfo->m_name;
  m_layerSize = size;
  m_tiles = layerInfo->m_tiles;
  layerInfo->m_ownTiles = false;  // the layer frees them from now on
  m_minGID = layerInfo->m_minGID;
  m_maxGID = layerInfo->m_maxGID;
  m_opacity = layerInfo->m_opacity;
  if (layerInfo->getProperties()) {
    setProperties(static_cast<GxDictionary*>(layerInfo->getProperties()->copy()));
    // The copy arrives with a reference of its own and setProperties adds another; this drops the
    // extra one, leaving the layer as the single owner.
    m_properties->release();
  }
  m_contentScaleFactor = GxDirector::sharedDirector()->getContentScaleFactor();
  // The factor is a divisor in all the conversions from pixels to points, so zero or less is
  // replaced by 1.
  if (m_contentScaleFactor <= 0) m_contentScaleFactor = 1;
  setTileSet(tilesetInfo);
  m_mapTileSize = mapInfo->getTileSize();
  m_layerOrientation = mapInfo->getOrientation();

  // Reads m_mapTileSize and m_layerOrientation, so both must be set before this call. The result
  // is in pixels until it is divided below.
  const GxPoint offset = layerOffsetFor(layerInfo->m_offset);
  setPosition(GxPoint(offset.x / m_contentScaleFactor, offset.y / m_contentScaleFactor));
  m_atlasIndexArray.reserve(present);
  setContentSize(GxSize(m_layerSize.width * m_mapTileSize.width / m_contentScaleFactor,
                        m_layerSize.height * m_mapTileSize.height / m_contentScaleFactor));
  m_useAutomaticVertexZ = false;
  m_vertexZvalue = 0;
  return true;
}

// Passing the current array again does nothing, as freeing it would leave m_tiles dangling. A new
// array also lifts the refusal that releaseMap put on tile queries.
void GxTMXLayer::setTiles(uint32_t* tiles) {
  if (tiles == m_tiles) return;
  delete[] m_tiles;
  m_tiles = tiles;
  m_mapReleased = false;
}

// The new tileset is retained before the old one is released, in case the old one holds the last
// reference to it.
void GxTMXLayer::setTileSet(GxTMXTilesetInfo* tileSet) {
  if (tileSet == m_tileSet) return;
  GX_SAFE_RETAIN(tileSet);
  GX_SAFE_RELEASE(m_tileSet);
  m_tileSet = tileSet;
}

void GxTMXLayer::setProperties(GxDictionary* properties) {
  if (properties == m_properties) return;
  GX_SAFE_RETAIN(properties);
  GX_SAFE_RELEASE(m_properties);
  m_properties = properties;
}

// Turns an offset in tiles into pixels. Map rows count downwards while node y grows upwards, hence
// the negated y: an orthogonal offset of (2, 3) with 32 pixel tiles gives (64, -96). An isometric
// step along x goes half a tile right and half a tile down.
GxPoint GxTMXLayer::layerOffsetFor(const GxPoint& offset) const {
  const float tw = m_mapTileSize.width;
  const float th = m_mapTileSize.height;
  switch (m_layerOrientation) {
    case GxTMXOrientationOrtho:
      return GxPoint(offset.x * tw, -offset.y * th);
    case GxTMXOrientationIso:
      return GxPoint(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
    case GxTMXOrientationHex:
      GX_ASSERT(offset.x == 0 && offset.y == 0, "offset for hexagonal map not implemented yet");
      return GxPoint(0, 0);
    default:
      return GxPoint(0, 0);
  }
}

void GxTMXLayer::releaseMap() {
  delete[] m_tiles;
  m_tiles = nullptr;
  m_atlasIndexArray.clear();
  // clear alone keeps the vector's capacity; this asks for the memory back.
  m_atlasIndexArray.shrink_to_fit();
  m_mapReleased = true;
}

// Takes the depth setting from the layer's properties: "automatic" lets vertexZAt derive it from
// the tile position, and other text is read as one integer for the whole layer. Automatic depth
// also switches to the alpha test shader, so that see-through pixels can be discarded instead of
// filling the depth buffer.
void GxTMXLayer::readLayerProperties() {
  GxString* vertexZ = propertyNamed("gx_vertexz");
  if (!vertexZ) return;
  if (vertexZ->compare("automatic") == 0) {
    m_useAutomaticVertexZ = true;
    GxString* alpha = propertyNamed("gx_alpha_func");
    const float alphaFuncValue = alpha ? alpha->floatValue() : 0.0f;
    GxGLProgram* program = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColorAlphaTest);
    if (program) {
      setShaderProgram(program);
      // The program must be in use first, because OpenGL writes a uniform to the current program.
      program->use();
      program->setUniformLocationWith1f(program->getUniformLocationForName(kGxUniformAlphaTestValue), alphaFuncValue);
    }
  } else {
    m_vertexZvalue = vertexZ->intValue();
  }
}

void GxTMXLayer::setupTiles() {
  if (!m_tileSet) return;  // no tiles to place
  if (!getTexture()) {
    engineLog("TMX Layer '%s' has no texture: its tiles are not placed", m_layerName.c_str());
    return;
  }
  m_tileSet->m_imageSize = getTexture()->getContentSizeInPixels();
  // Nearest-pixel filtering keeps the colours of neighbouring tiles in the image from bleeding in
  // at tile edges.
  getTexture()->setAliasTexParameters();
  // Has to run before the loop, since the sprites set up there take their depth from the values
  // read here.
  readLayerProperties();
  if (!m_tiles) return;
  const auto width = static_cast<unsigned int>(m_layerSize.width);
  const auto height = static_cast<unsigned int>(m_layerSize.height);
  // Going row by row makes the linear index grow with each tile, so appendTile can add at the end
  // and m_atlasIndexArray comes out sorted, as the binary searches need.
  for (unsigned int y = 0; y < height; ++y) {
    for (unsigned int x = 0; x < width; ++x) {
      const uint32_t gid = m_tiles[x + width * y];
      if (gid == 0) continue;
      if (!appendTile(gid, GxPoint(float(x), float(y)))) {
        // The atlas cannot grow further: stop instead of failing once per remaining tile.
        engineLog("TMX Layer '%s': only %u tiles fit in its atlas, the rest are not drawn", m_layerName.c_str(),
                  static_cast<unsigned int>(m_atlasIndexArray.size()));
        return;
      }
      m_minGID = std::min(m_minGID, gid);
      m_maxGID = std::max(m_maxGID, gid);
    }
  }
  GX_ASSERT(m_maxGID >= m_tileSet->m_firstGid && m_minGID >= m_tileSet->m_firstGid,
            "TMX: Only 1 tileset per layer is supported");
}

// Needs a tileset. setupTiles and tileAt return early without one, and setTileGID then accepts no
// GID but 0.
GxRect GxTMXLayer::tileRectForGID(unsigned int gid) const {
  return scaled(m_tileSet->rectForGID(gid), m_contentScaleFactor);
}

// Hands out one shared sprite that serves to write quads. The next call changes it, so the result
// must be used up at once and not kept. Its rect is changed while it is detached from the batch,
// and it is attached again before it is returned.
GxSprite* GxTMXLayer::reusedTileSprite(const GxRect& rect) {
  if (!m_reusedTile) {
    m_reusedTile = new GxSprite();
    m_reusedTile->initWithTexture(getTexture(), rect, false);
    m_reusedTile->setBatchNode(this);
  } else {
    m_reusedTile->setBatchNode(nullptr);
    m_reusedTile->setTextureRect(rect, false, rect.size);
    m_reusedTile->setBatchNode(this);
  }
  return m_reusedTile;
}

void GxTMXLayer::setupTileSprite(GxSprite* sprite, const GxPoint& pos, unsigned int gid) {
  sprite->setPosition(positionAt(pos));
  sprite->setVertexZ(static_cast<float>(vertexZAt(pos)));
  // Anchor, flips and rotation are reset first, because the shared sprite still carries those of
  // the tile it wrote before.
  sprite->setAnchorPoint(GxPoint(0, 0));
  sprite->setOpacity(m_opacity);
  sprite->setFlipX(false);
  sprite->setFlipY(false);
  sprite->setRotation(0);
  if (gid & kGxTMXTileDiagonalFlag) {
    sprite->setAnchorPoint(GxPoint(0.5f, 0.5f));
    const GxPoint base = positionAt(pos);
    const GxSize& size = sprite->getContentSize();
    // A quarter turn goes around the centre and swaps the sides, so half the height is added to x
    // and half the width to y. A 32 by 16 tile gets its centre at (8, 16) from the base and then
    // covers 16 by 32 with its lower-left corner on the base.
    sprite->setPosition(GxPoint(base.x + size.height / 2, base.y + size.width / 2));
    // Each flag is a mirroring, and the diagonal one swaps the axes. Two mirrorings make a pure
    // quarter turn, so diagonal with one other flag needs rotation alone; one or three leave a
    // mirror image, so diagonal alone or with both others also needs flipX.
    const uint32_t flip = gid & (kGxTMXTileHorizontalFlag | kGxTMXTileVerticalFlag);
    if (flip == kGxTMXTileHorizontalFlag) {
      sprite->setRotation(90);
    } else if (flip == kGxTMXTileVerticalFlag) {
      sprite->setRotation(270);
    } else if (flip == (kGxTMXTileHorizontalFlag | kGxTMXTileVerticalFlag)) {
      sprite->setRotation(90);
      sprite->setFlipX(true);
    } else {
      sprite->setRotation(270);
      sprite->setFlipX(true);
    }
  } else {
    if (gid & kGxTMXTileHorizontalFlag) sprite->setFlipX(true);
    if (gid & kGxTMXTileVerticalFlag) sprite->setFlipY(true);
  }
}

// Adds a quad at the end of the atlas. The caller must pass tiles in ascending linear order, or
// m_atlasIndexArray loses its sorting.
bool GxTMXLayer::appendTile(unsigned int gid, const GxPoint& pos) {
  const int z = static_cast<int>(tileIndex(pos));
  GxSprite* tile = reusedTileSprite(tileRectForGID(gid));
  setupTileSprite(tile, pos, gid);
  const auto index = static_cast<unsigned int>(m_atlasIndexArray.size());
  const unsigned int quadsBefore = getTextureAtlas()->getTotalQuads();
  insertQuadFromSprite(tile, index);
  // An unchanged quad count means the atlas took nothing. Returning before the push keeps the
  // index array as long as the list of quads.
  if (getTextureAtlas()->getTotalQuads() == quadsBefore) return false;
  m_atlasIndexArray.push_back(z);
  return true;
}

// Row 0 is at the top of the map but y grows upwards, so rows are counted from the bottom: in an
// orthogonal layer 10 tiles high with 32 pixel tiles, row 0 lies at 288 pixels and row 9 at 0. The
// division at the end turns pixels into points.
GxPoint GxTMXLayer::positionAt(const GxPoint& pos) {
  const float tw = m_mapTileSize.width;
  const float th = m_mapTileSize.height;
  const float w = m_layerSize.width;
  const float h = m_layerSize.height;
  GxPoint ret;
  switch (m_layerOrientation) {
    case GxTMXOrientationOrtho:
      ret = GxPoint(pos.x * tw, (h - pos.y - 1) * th);
      break;
    case GxTMXOrientationIso:
      ret = GxPoint(tw / 2 * (w + pos.x - pos.y - 1), th / 2 * (h * 2 - pos.x - pos.y - 2));
      break;
    case GxTMXOrientationHex: {
      // Hexagon columns overlap by a quarter of the width, and odd columns sit half a tile lower,
      // 16 pixels for a height of 32.
      const float diffY = (static_cast<int>(pos.x) % 2 == 1) ? -th / 2 : 0;
      ret = GxPoint(pos.x * tw * 3 / 4, (h - pos.y - 1) * th + diffY);
      break;
    }
    default:
      return GxPoint(0, 0);
  }
  return GxPoint(ret.x / m_contentScaleFactor, ret.y / m_contentScaleFactor);
}

// Automatic depth rises towards the bottom of the map, so lower tiles come out in front. In an
// orthogonal layer of 10 rows, row 0 gets -10 and row 9 gets -1; in a 10 by 10 isometric one, (0,
// 0) gets -20 and (9, 9) gets -2.
int GxTMXLayer::vertexZAt(const GxPoint& pos) {
  if (!m_useAutomaticVertexZ) return m_vertexZvalue;
  const float w = m_layerSize.width;
  const float h = m_layerSize.height;
  switch (m_layerOrientation) {
    case GxTMXOrientationOrtho:
      return static_cast<int>(-(h - pos.y));
    case GxTMXOrientationIso: {
      const auto maxVal = static_cast<unsigned int>(w + h);
      return static_cast<int>(-(static_cast<float>(maxVal) - (pos.x + pos.y)));
    }
    case GxTMXOrientationHex:
      GX_ASSERT(false, "TMX Hexa zOrder not supported");
      return 0;
    default:
      GX_ASSERT(false, "TMX invalid value");
      return 0;
  }
}

// Callers rely on the result, not on the assertions, to stop before they touch m_tiles. With a
// layer width of 10.5 there are 10 stored columns, so x 10.2 is refused. A layer that had no tile
// data is refused like a released one.
bool GxTMXLayer::checkTileQuery(const GxPoint& pos) {
  // Compared with the whole layer size, as the tiles are stored.
  const bool inside =
      pos.x >= 0 && pos.x < std::floor(m_layerSize.width) && pos.y >= 0 && pos.y < std::floor(m_layerSize.height);
  GX_ASSERT(inside, "TMXLayer: invalid position");
  const bool present = m_tiles != nullptr && !m_mapReleased;
  GX_ASSERT(present, "TMXLayer: the tiles map has been released");
  return inside && present;
}

// Both coordinates are truncated before the multiplication. With width 10, (3.7, 1.5) gives 3 + 10
// = 13; multiplying 1.5 first would add half a row and hit another tile.
unsigned int GxTMXLayer::tileIndex(const GxPoint& pos) const {
  return static_cast<unsigned int>(pos.x) +
         static_cast<unsigned int>(pos.y) * static_cast<unsigned int>(m_layerSize.width);
}

// Binary search over the sorted indexes. With [0, 3, 7], z 3 gives 1, while z 4 stops at the 7 and
// counts as missing.
int GxTMXLayer::atlasIndexForZ(int z) const {
  auto it = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
  if (it == m_atlasIndexArray.end() || *it != z) {
    GX_ASSERT(false, "TMX atlas index not found. Shall not happen");
    return -1;
  }
  return static_cast<int>(it - m_atlasIndexArray.begin());
}

// Gives the place that keeps the array sorted: with [0, 3, 7], z 5 goes to 2, before the 7.
unsigned int GxTMXLayer::atlasIndexForNewTile(int z) const {
  return static_cast<unsigned int>(std::upper_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z) -
                                   m_atlasIndexArray.begin());
}

GxSprite* GxTMXLayer::childWithTag(int tag) { return dynamic_cast<GxSprite*>(getChildByTag(tag)); }

// Keeps the sprites made by tileAt pointing at their quads after a quad was inserted or removed
// before them. Tiles without a sprite need nothing, as their place in m_atlasIndexArray moves by
// itself.
void GxTMXLayer::shiftSpriteAtlasIndexes(unsigned int from, int delta) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(getChildren(), object) {
    auto* child = dynamic_cast<GxSprite*>(object);
    if (child && child->getAtlasIndex() >= from) {
      child->setAtlasIndex(static_cast<unsigned int>(static_cast<int>(child->getAtlasIndex()) + delta));
    }
  }
}

// A refused query returns 0, the same as an empty tile, and leaves flags untouched.
unsigned int GxTMXLayer::tileGIDAt(const GxPoint& pos, unsigned int* flags) {
  if (!checkTileQuery(pos)) return 0;
  const uint32_t tile = m_tiles[tileIndex(pos)];
  if (flags) *flags = tile & kGxFlipedAll;
  return tile & kGxFlippedMask;
}

GxSprite* GxTMXLayer::tileAt(const GxPoint& pos) {
  if (!checkTileQuery(pos) || !m_tileSet) return nullptr;
  const unsigned int gid = tileGIDAt(pos);
  if (gid == 0) return nullptr;
  const int z = static_cast<int>(tileIndex(pos));
  // A second request returns the same sprite, so two sprites do not compete for one quad.
  if (GxSprite* existing = childWithTag(z)) return existing;
  const int index = atlasIndexForZ(z);
  if (index < 0) return nullptr;
  auto* tile = new GxSprite();
  tile->initWithTexture(getTexture(), tileRectForGID(gid));
  tile->setBatchNode(this);
  tile->setPosition(positionAt(pos));
  tile->setVertexZ(static_cast<float>(vertexZAt(pos)));
  tile->setAnchorPoint(GxPoint(0, 0));
  tile->setOpacity(m_opacity);
  updateQuadFromSprite(tile, static_cast<unsigned int>(index), z);
  // Gives up the reference from new. The layer's own hold keeps the sprite alive, so a caller that
  // stores the pointer beyond the tile's life must retain it.
  tile->release();
  return tile;
}

void GxTMXLayer::setTileGID(unsigned int gid, const GxPoint& pos) { setTileGID(gid, pos, 0); }

// Compares the old and new tile to pick the work: GID 0 removes, a tile on an empty place inserts
// a quad, and otherwise the existing sprite or quad is changed in place. An unchanged tile costs
// nothing.
void GxTMXLayer::setTileGID(unsigned int gid, const GxPoint& pos, unsigned int flags) {
  if (!checkTileQuery(pos)) return;
  // Without a tileset 0 is the one GID accepted, since no rect could be found for another.
  const bool validGid = gid == 0 || (m_tileSet && gid >= m_tileSet->m_firstGid);
  GX_ASSERT(validGid, "TMXLayer: invalid gid");
  if (!validGid) return;
  unsigned int currentFlags = 0;
  const unsigned int currentGID = tileGIDAt(pos, &currentFlags);
  if (currentGID == gid && currentFlags == flags) return;
  const unsigned int gidAndFlags = gid | flags;
  if (gid == 0) {
    removeTileAt(pos);
  } else if (currentGID == 0) {
    insertTile(gidAndFlags, pos);
  } else {
    const int z = static_cast<int>(tileIndex(pos));
    if (GxSprite* sprite = childWithTag(z)) {
      const GxRect rect = tileRectForGID(gid);
      sprite->setTextureRect(rect, false, rect.size);
      if (flags != 0) setupTileSprite(sprite, pos, gidAndFlags);
      m_tiles[z] = gidAndFlags;
    } else {
      updateTile(gidAndFlags, pos);
    }
  }
}

// With indexes [0, 3, 7] and a new tile 5, the quad goes in at 2, the array becomes [0, 3, 5, 7]
// and sprites from quad 2 on move up by one. If the atlas has no room, the array and the tile stay
// as they were.
void GxTMXLayer::insertTile(unsigned int gid, const GxPoint& pos) {
  const int z = static_cast<int>(tileIndex(pos));
  GxSprite* tile = reusedTileSprite(tileRectForGID(gid));
  setupTileSprite(tile, pos, gid);
  const unsigned int index = atlasIndexForNewTile(z);
  const unsigned int quadsBefore = getTextureAtlas()->getTotalQuads();
  insertQuadFromSprite(tile, index);
  if (getTextureAtlas()->getTotalQuads() == quadsBefore) return;
  m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
  shiftSpriteAtlasIndexes(index, +1);
  m_tiles[z] = gid;
}

// Overwrites the quad where it stands, so the quad order and m_atlasIndexArray do not change. The
// sprite is marked dirty so that updateTransform writes it out.
void GxTMXLayer::updateTile(unsigned int gid, const GxPoint& pos) {
  const int z = static_cast<int>(tileIndex(pos));
  const int index = atlasIndexForZ(z);
  if (index < 0) return;
  GxSprite* tile = reusedTileSprite(tileRectForGID(gid));
  setupTileSprite(tile, pos, gid);
  tile->setAtlasIndex(static_cast<unsigned int>(index));
  tile->setDirty(true);
  tile->updateTransform();
  m_tiles[z] = gid;
}

void GxTMXLayer::removeTileAt(const GxPoint& pos) {
  if (!checkTileQuery(pos)) return;
  if (tileGIDAt(pos) == 0) return;
  const int z = static_cast<int>(tileIndex(pos));
  const int index = atlasIndexForZ(z);
  if (index < 0) return;
  m_tiles[z] = 0;
  m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
  if (GxSprite* sprite = childWithTag(z)) {
    // The base version is called on purpose. The index entry is already erased, so this class's
    // removeChild would find the next tile at that index: after removing 3 from [0, 3, 7] it would
    // clear tile 7 as well.
    GxSpriteBatchNode::removeChild(sprite, true);
  } else {
    getTextureAtlas()->removeQuadAtIndex(static_cast<unsigned int>(index));
    // No sprite stood at the removed quad, so the ones shifted here were behind it and their
    // indexes cannot drop below zero.
    shiftSpriteAtlasIndexes(static_cast<unsigned int>(index), -1);
  }
}

void GxTMXLayer::addChild(GxNode*, int, int) {
  GX_ASSERT(false, "addChild: is not supported on GxTMXLayer. Instead use setTileGID:at:/tileAt:");
}

void GxTMXLayer::removeChild(GxNode* child, bool cleanup) {
  auto* sprite = dynamic_cast<GxSprite*>(child);
  if (!child) return;
  const bool owned = sprite && getChildren() && getChildren()->containsObject(sprite);
  GX_ASSERT(owned, "Tile does not belong to TMXLayer");
  if (!owned) return;
  // Read before the base class detaches the sprite, as it is the link from the sprite back to its
  // tile.
  const unsigned int index = sprite->getAtlasIndex();
  // After releaseMap there is no tile or index entry to clear, and just the sprite is removed.
  if (m_tiles && !m_mapReleased && index < m_atlasIndexArray.size()) {
    m_tiles[m_atlasIndexArray[index]] = 0;
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
  }
  GxSpriteBatchNode::removeChild(sprite, cleanup);
}

// Null also when the stored value is not a string.
GxString* GxTMXLayer::propertyNamed(const char* name) {
  if (!m_properties || !name) return nullptr;
  return dynamic_cast<GxString*>(m_properties->objectForKey(std::string(name)));
}

}  // namespace gx
