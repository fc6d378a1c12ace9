/*
 * Draws a textured quad or an indexed polygon as a scene node, in one of two modes. Standalone,
 * the quad stays in the node's own space, and draw() queues it for a shared GL call or issues its
 * own. Under a batch node, transform setters mark the sprite dirty, and updateTransform later
 * writes batch-space corners into the shared atlas. Successful inits go through initWithTexture
 * for the defaults, and setTextureRect derives size, texture coordinates and trim offset.
 * Transform changes must reach markTransformChange and colour changes updateColor, or the quad
 * goes stale.
 */
#include "sprite_nodes/GxSprite.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdio>

#include "GxDirector.h"
#include "animation/GxAnimation.h"
#include "animation/GxAnimationCache.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "images/GxImage.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxQuadBatch.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

constexpr const char* kWhiteTextureKey = "gx_2x2_white_image";

// Shared by the create functions. A sprite whose init fails is deleted on the spot and the caller
// gets null; one that succeeds is autoreleased, so a caller that wants to keep it must take a
// reference of its own.
template <typename Init>
GxSprite* makeSprite(Init&& init) {
  auto* sprite = new GxSprite();
  if (!init(sprite)) {
    delete sprite;
    return nullptr;
  }
  return gxAutorelease(sprite);
}

// Gives untextured sprites something to sample, so they show their plain vertex colour. The first
// call builds it, 2 x 2 pixels of 4 bytes filling the 16-byte array, and later calls find it in
// the cache under its key. The result is null when the image cannot be built.
GxTexture2D* whiteTexture() {
  GxTextureCache* cache = GxTextureCache::sharedTextureCache();
  if (GxTexture2D* texture = cache->textureForKey(kWhiteTextureKey)) return texture;
  unsigned char pixels[16];
  for (unsigned char& p : pixels) p = 0xFF;
  auto* image = new GxImage();
  const bool ok = image->initWithImageData(pixels, sizeof(pixels), GxImage::kFmtRawData, 2, 2, 8);
  GX_ASSERT(ok, "The 2x2 empty texture was created unsuccessfully.");
  GxTexture2D* texture = ok ? cache->addUIImage(image, kWhiteTextureKey) : nullptr;
  image->release();
  return texture;
}

}  // namespace

GxSprite::~GxSprite() {
  GX_SAFE_RELEASE(m_texture);
  GX_SAFE_RELEASE(m_displayFrame);
}

GxSprite* GxSprite::create() {
  return makeSprite([](GxSprite* s) { return s->init(); });
}
GxSprite* GxSprite::create(const char* fileName) {
  return makeSprite([&](GxSprite* s) { return s->initWithFile(fileName); });
}
GxSprite* GxSprite::create(const char* fileName, const GxRect& rect) {
  return makeSprite([&](GxSprite* s) { return s->initWithFile(fileName, rect); });
}
GxSprite* GxSprite::createWithTexture(GxTexture2D* texture) {
  return makeSprite([&](GxSprite* s) { return s->initWithTexture(texture); });
}
GxSprite* GxSprite::createWithTexture(GxTexture2D* texture, const GxRect& rect) {
  return makeSprite([&](GxSprite* s) { return s->initWithTexture(texture, rect); });
}
GxSprite* GxSprite::createWithSpriteFrame(GxSpriteFrame* frame) {
  if (!frame) return nullptr;
  return makeSprite([&](GxSprite* s) { return s->initWithSpriteFrame(frame); });
}

// Unlike initWithSpriteFrameName, which just returns false, this reports an unknown name through
// an assertion that carries the name. snprintf cuts a long name to fit the 256-byte buffer and
// still terminates it.
GxSprite* GxSprite::createWithSpriteFrameName(const char* frameName) {
  GxSpriteFrame* frame =
      frameName ? GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName) : nullptr;
  if (!frame) {
    char message[256];
    std::snprintf(message, sizeof(message), "Invalid spriteFrameName: %s", frameName ? frameName : "(null)");
    GX_ASSERT(false, message);
    return nullptr;
  }
  return createWithSpriteFrame(frame);
}

// A null texture is allowed here: setTexture swaps in the white one, and the zero rectangle leaves
// the sprite without area until a size is set.
bool GxSprite::init() { return initWithTexture(nullptr, GxRectZero); }

bool GxSprite::initWithTexture(GxTexture2D* texture) {
  GX_ASSERT(texture != nullptr, "Invalid texture for sprite");
  if (!texture) return false;
  GxRect rect;
  rect.size = texture->getContentSize();
  return initWithTexture(texture, rect);
}

bool GxSprite::initWithTexture(GxTexture2D* texture, const GxRect& rect) {
  return initWithTexture(texture, rect, false);
}

bool GxSprite::initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated) {
  if (!GxNodeRGBA::init()) return false;
  // Cleared first because the setters below act differently under a batch: without one
  // markTransformChange returns at once, while with one setTexture would keep the old texture.
  m_batchNode = nullptr;
  m_recursiveDirty = false;
  setDirty(false);
  m_opacityModifyRGB = true;
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  m_flipX = m_flipY = false;
  setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_offsetPosition = GxPointZero;
  m_hasChildren = false;
  m_quad = gxV3F_C4B_T2F_Quad{};
  // With a premultiplied texture the modify flag is already true, so setOpacityModifyRGB returns
  // early below and does not recolour the quad. The corners therefore get their first colour here.
  const gxColor4B white = {255, 255, 255, 255};
  m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = white;
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  // The texture goes in before the rectangle, because texture coordinates are fractions of the
  // texture's pixel size.
  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  setBatchNode(nullptr);
  return true;
}

bool GxSprite::initWithSpriteFrame(GxSpriteFrame* frame) {
  if (!frame) return false;
  // Sets the defaults with the rectangle taken as unrotated and untrimmed; setDisplayFrame then
  // applies the frame's rotation, offset, original size and polygon.
  const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
  setDisplayFrame(frame);
  return ok;
}

bool GxSprite::initWithSpriteFrameName(const char* frameName) {
  GxSpriteFrame* frame =
      frameName ? GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName) : nullptr;
  return initWithSpriteFrame(frame);
}

bool GxSprite::initWithFile(const char* fileName) {
  GX_ASSERT(fileName != nullptr, "Invalid filename for sprite");
  if (!fileName) return false;
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(fileName);
  if (!texture) return false;
  GxRect rect;
  rect.size = texture->getContentSize();
  return initWithTexture(texture, rect);
}

bool GxSprite::initWithFile(const char* fileName, const GxRect& rect) {
  if (!fileName) return false;
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(fileName);
  // initWithTexture accepts null and falls back to the white texture, so a failed load has to be
  // caught here to be reported as a failure.
  if (!texture) return false;
  return initWithTexture(texture, rect);
}

void GxSprite::setTexture(GxTexture2D* texture) {
  // Under a batch the atlas decides the texture. The call only checks that both have the same GL
  // name and leaves m_texture as it was, even when they match.
  if (m_batchNode) {
    GxTexture2D* batchTexture = m_batchNode->getTexture();
    const bool same = texture && batchTexture && texture->getName() == batchTexture->getName();
    GX_ASSERT(same, "GxSprite: Batched sprites should use the same texture as the batchnode");
    return;
  }
  if (!texture) texture = whiteTexture();
  if (texture == m_texture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
  updateBlendFunc();
}

// Keeps blend factors and vertex colours in step. Premultiplied texels already contain their
// alpha, so the source factor is GL_ONE and updateColor must scale the colour by the opacity.
// Straight alpha is multiplied in by the blend itself, so scaling the colour too would apply the
// opacity twice.
void GxSprite::updateBlendFunc() {
  GX_ASSERT(!m_batchNode,
            "GxSprite: updateBlendFunc doesn't work when the sprite is rendered using a GxSpriteBatchNode");
  if (m_texture && m_texture->hasPremultipliedAlpha()) {
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(true);
  } else {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(false);
  }
}

void GxSprite::setSpriteType(int type) {
  if (type != m_spriteType) m_spriteType = type;
}

void GxSprite::setTextureRect(const GxRect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle is the part stored in the texture and untrimmedSize the full size before empty
// borders were cut; the node takes the full size. The content size is set before setTextureCoords
// because flipped polygon vertices are mirrored across it.
void GxSprite::setTextureRect(const GxRect& rect, bool rotated, const GxSize& untrimmedSize) {
  m_rectRotated = rotated;
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);

  // The frame offset runs from centre to centre, and half the size difference turns it into a
  // lower-left corner. For a 60 x 40 rectangle trimmed from 100 x 80 with offset (5, -10), the
  // corner is (5 + 20, -10 + 20) = (25, 10). With flipX the offset becomes -5 and x is 15, so the
  // span 25 to 85 is mirrored to 15 to 75.
  GxPoint relative = m_unflippedOffsetPositionFromCenter;
  if (m_flipX) relative.x = -relative.x;
  if (m_flipY) relative.y = -relative.y;
  m_offsetPosition.x = relative.x + (m_contentSize.width - m_rect.size.width) / 2;
  m_offsetPosition.y = relative.y + (m_contentSize.height - m_rect.size.height) / 2;

  // Under a batch the corners must be in batch space, which updateTransform computes later. A
  // standalone quad keeps local corners and relies on the model-view matrix.
  if (m_batchNode) {
    setDirty(true);
    return;
  }
  setStandaloneVertices();
}

// Spans the trimmed rectangle from its offset, in node space: 60 x 40 at (25, 10) reaches (85,
// 50).
void GxSprite::setStandaloneVertices() {
  const float x1 = m_offsetPosition.x;
  const float y1 = m_offsetPosition.y;
  const float x2 = x1 + m_rect.size.width;
  const float y2 = y1 + m_rect.size.height;
  m_quad.bl.vertices = {x1, y1, 0};
  m_quad.br.vertices = {x2, y1, 0};
  m_quad.tl.vertices = {x1, y2, 0};
  m_quad.tr.vertices = {x2, y2, 0};
}

void GxSprite::setTextureCoords(GxRect rect) {
  // Polygon frames carry their own coordinates and need no texture size.
  updatePolygonVertices();
  // The rectangle is in points, while the divisions below are by pixels. At scale 2, an x of 10
  // with a width of 30 covers pixels 20 to 80.
  const float s = GxDirector::sharedDirector()->getContentScaleFactor();
  rect = GxRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
  // A batched sprite samples the atlas texture, not its own. Without a texture the previous
  // coordinates stay.
  GxTexture2D* texture = m_batchNode ? (m_textureAtlas ? m_textureAtlas->getTexture() : nullptr) : m_texture;
  if (!texture) return;
  const auto w = static_cast<float>(texture->getPixelsWide());
  const auto h = static_cast<float>(texture->getPixelsHigh());
  float left, right, top, bottom;
  // A rotated frame lies on its side in the texture, so its height runs along x, its width along
  // y, and the two flips trade axes. Origin (10, 20) and size 30 x 40 in a 100 x 200 texture at
  // scale 1 give x from 0.1 to 0.5 and y from 0.1 to 0.25; the sprite's bottom edge then samples
  // the column x = 0.1.
  if (m_rectRotated) {
    left = rect.origin.x / w;
    right = (rect.origin.x + rect.size.height) / w;
    top = rect.origin.y / h;
    bottom = (rect.origin.y + rect.size.width) / h;
    if (m_flipX) std::swap(top, bottom);
    if (m_flipY) std::swap(left, right);
    m_quad.bl.texCoords = {left, top};
    m_quad.br.texCoords = {left, bottom};
    m_quad.tl.texCoords = {right, top};
    m_quad.tr.texCoords = {right, bottom};
  } else {
    // Rows count down from the top of the image here, so the smaller y goes to the top corners.
    left = rect.origin.x / w;
    right = (rect.origin.x + rect.size.width) / w;
    top = rect.origin.y / h;
    bottom = (rect.origin.y + rect.size.height) / h;
    if (m_flipX) std::swap(left, right);
    if (m_flipY) std::swap(top, bottom);
    m_quad.bl.texCoords = {left, bottom};
    m_quad.br.texCoords = {right, bottom};
    m_quad.tl.texCoords = {left, top};
    m_quad.tr.texCoords = {right, top};
  }
}

// Refreshes positions and coordinates but not colours, which updateColor fills. Without a polygon
// frame it does nothing. A flip mirrors across the full content size: at width 100 a vertex at x =
// 30 moves to 70, with its u and v unchanged.
void GxSprite::updatePolygonVertices() {
  GxSpriteFramePolygon* polygon = m_displayFrame ? m_displayFrame->getPolygon() : nullptr;
  if (!polygon) return;
  // The smaller of the two counts keeps both arrays in bounds if the sprite's vertices have not
  // been resized to this polygon.
  const size_t n = std::min(polygon->vertices.size(), m_polygonVertices.size());
  for (size_t i = 0; i < n; ++i) {
    const GxSpriteFramePolygon::Vertex& source = polygon->vertices[i];
    gxV3F_C4B_T2F& out = m_polygonVertices[i];
    out.vertices.x = m_flipX ? m_contentSize.width - source.x : source.x;
    out.vertices.y = m_flipY ? m_contentSize.height - source.y : source.y;
    out.vertices.z = m_vertexZ;
    out.texCoords = {source.u, source.v};
  }
}

void GxSprite::setDisplayFrame(GxSpriteFrame* frame) {
  // Retaining first keeps the frame alive when the same one is set again.
  GX_SAFE_RETAIN(frame);
  GX_SAFE_RELEASE(m_displayFrame);
  m_displayFrame = frame;
  // Null only drops the held frame; the texture and the quad stay as they are.
  if (!frame) return;

  setSpriteType(frame->getPolygon() ? 1 : 0);
  if (m_spriteType == 1) {
    GX_ASSERT(!m_batchNode, "PolygonSpriteFrames are not allowed in combination with a GxBatchNode");
    // Positions and coordinates follow in setTextureRect below.
    m_polygonVertices.resize(frame->getPolygon()->vertices.size(), gxV3F_C4B_T2F{});
    // Vertices added by the resize start with zeroed, transparent colours. They get the sprite's
    // colour here, which works only once the array has its new size.
    updateColor();
  }
  m_unflippedOffsetPositionFromCenter = frame->getOffset();
  GxTexture2D* texture = frame->getTexture();
  if (texture != m_texture) setTexture(texture);
  m_rectRotated = frame->isRotated();
  // Runs last because it reads the frame, offset and texture stored above.
  setTextureRect(frame->getRect(), m_rectRotated, frame->getOriginalSize());
}

// Shows one still of a cached animation, picked by its zero-based position. An unknown animation
// or an index outside the frame list leaves the current frame in place.
void GxSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
  GX_ASSERT(animationName != nullptr, "GxSprite#setDisplayFrameWithAnimationName. animationName must not be NULL");
  if (!animationName) return;
  GxAnimation* animation = GxAnimationCache::sharedAnimationCache()->animationByName(animationName);
  GX_ASSERT(animation != nullptr, "GxSprite#setDisplayFrameWithAnimationName: Frame not found");
  if (!animation) return;
  GxArray* frames = animation->getFrames();
  GxAnimationFrame* element = nullptr;
  if (frames && frameIndex >= 0 && static_cast<unsigned int>(frameIndex) < frames->count()) {
    element = static_cast<GxAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
  }
  GX_ASSERT(element != nullptr, "GxSprite#setDisplayFrame. Invalid frame");
  if (!element) return;
  setDisplayFrame(element->getSpriteFrame());
}

// Switches between the two modes. Joining takes the batch's atlas and an identity transform, which
// holds until updateTransform computes the real one; the atlas slot is not assigned here. Leaving
// clears the slot and the dirty flags and rebuilds local corners, because the quad may still hold
// batch-space ones, which the model-view matrix would transform a second time.
void GxSprite::setBatchNode(GxSpriteBatchNode* batchNode) {
  m_batchNode = batchNode;
  if (batchNode) {
    GX_ASSERT(getSpriteType() == 0, "Using sprites within a Batch Node is only allowed with Quad-Sprites");
    m_transformToBatch = GxAffineTransformIdentity;
    setTextureAtlas(batchNode->getTextureAtlas());
    return;
  }
  m_atlasIndex = kGxSpriteIndexNotInitialized;
  setTextureAtlas(nullptr);
  m_recursiveDirty = false;
  setDirty(false);
  setStandaloneVertices();
}

// Recomputes the corners only for a dirty sprite. A child reads its parent sprite's
// m_transformToBatch and m_shouldBeHidden, so parents have to be updated before their children.
// GxNode::updateTransform is called last, when this sprite's own values are ready.
void GxSprite::updateTransform() {
  GX_ASSERT(m_batchNode, "updateTransform is only valid when GxSprite is being rendered using an GxSpriteBatchNode");
  if (m_batchNode && isDirty()) {
    auto* parentSprite = m_parent != m_batchNode ? dynamic_cast<GxSprite*>(m_parent) : nullptr;
    if (!m_visible || (parentSprite && parentSprite->m_shouldBeHidden)) {
      // A hidden sprite keeps its place in the atlas, so its corners are collapsed into one point
      // and its triangles cover no pixel. Child sprites see m_shouldBeHidden and do the same, even
      // when their own visible flag is set.
      m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices = m_quad.bl.vertices = {0, 0, 0};
      m_shouldBeHidden = true;
    } else {
      m_shouldBeHidden = false;
      if (!m_parent || m_parent == m_batchNode) {
        m_transformToBatch = nodeToParentTransform();
      } else {
        GX_ASSERT(parentSprite, "Logic error in GxSprite. Parent must be a GxSprite");
        m_transformToBatch = parentSprite
                                 ? GxAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch)
                                 : nodeToParentTransform();
      }
      // This transform does for a batched sprite what the model-view matrix does for a standalone
      // one. With a = d = 2, b = c = 0 and translation (100, 50), a 10 x 20 rectangle at the
      // origin gives bl (100, 50) and tr (120, 90). The depth is passed through untransformed.
      const GxAffineTransform& t = m_transformToBatch;
      const float x1 = m_offsetPosition.x;
      const float y1 = m_offsetPosition.y;
      const float x2 = x1 + m_rect.size.width;
      const float y2 = y1 + m_rect.size.height;
      const float z = m_vertexZ;
      const auto map = [&](float x, float y) {
        return gxVertex3F{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, z};
      };
      m_quad.bl.vertices = map(x1, y1);
      m_quad.br.vertices = map(x2, y1);
      m_quad.tl.vertices = map(x1, y2);
      m_quad.tr.vertices = map(x2, y2);
    }
    if (m_textureAtlas) m_textureAtlas->updateQuad(&m_quad, m_atlasIndex);
    m_recursiveDirty = false;
    setDirty(false);
  }
  GxNode::updateTransform();
}

// m_recursiveDirty records that the subtree is already marked, so several setters before the next
// updateTransform walk the children once. A standalone sprite needs no mark, because its corners
// do not depend on its transform.
void GxSprite::markTransformChange() {
  if (!m_batchNode || m_recursiveDirty) return;
  m_recursiveDirty = true;
  setDirty(true);
  if (m_hasChildren) setDirtyRecursively(true);
}

// Descends into sprite children because their batch transforms are built on this one. Children of
// other types are passed over, and a null entry ends the walk.
void GxSprite::setDirtyRecursively(bool value) {
  m_recursiveDirty = value;
  setDirty(value);
  if (!m_hasChildren || !m_children) return;
  for (unsigned int i = 0; i < m_children->data->num; ++i) {
    GxObject* child = m_children->data->arr[i];
    if (!child) break;
    if (auto* sprite = dynamic_cast<GxSprite*>(child)) sprite->setDirtyRecursively(true);
  }
}

// Keeps the rule that a marked sprite also has its sprite ancestors marked, up to the batch node.
// The early return relies on that, and so does sortAllChildren, which descends only through marked
// sprites.
void GxSprite::setReorderChildDirtyRecursively() {
  if (m_reorderChildDirty) return;
  m_reorderChildDirty = true;
  for (GxNode* node = m_parent; node && node != m_batchNode; node = node->getParent()) {
    if (auto* sprite = dynamic_cast<GxSprite*>(node)) {
      sprite->setReorderChildDirtyRecursively();
      break;  // the ancestor's own call walks on up
    }
  }
}

// The node takes the new value first, then the sprite is marked, since moving, scaling, turning or
// hiding it alters its batched corners and those of its child sprites. Another transform setter
// that skipped the mark would leave the atlas showing the old place.
#define GX_SPRITE_DIRTY_SETTER(name, type) \
  void GxSprite::name(type value) {        \
    GxNode::name(value);                   \
    markTransformChange();                 \
  }
GX_SPRITE_DIRTY_SETTER(setVertexZ, float)
GX_SPRITE_DIRTY_SETTER(setScaleX, float)
GX_SPRITE_DIRTY_SETTER(setScaleY, float)
GX_SPRITE_DIRTY_SETTER(setScale, float)
GX_SPRITE_DIRTY_SETTER(setPosition, const GxPoint&)
GX_SPRITE_DIRTY_SETTER(setSkewX, float)
GX_SPRITE_DIRTY_SETTER(setSkewY, float)
GX_SPRITE_DIRTY_SETTER(setAnchorPoint, const GxPoint&)
GX_SPRITE_DIRTY_SETTER(setVisible, bool)
GX_SPRITE_DIRTY_SETTER(setRotation, float)
GX_SPRITE_DIRTY_SETTER(setRotationX, float)
GX_SPRITE_DIRTY_SETTER(setRotationY, float)
#undef GX_SPRITE_DIRTY_SETTER

void GxSprite::setScale(float scaleX, float scaleY) {
  // Written out because the macro covers setters with a single argument.
  GxNode::setScale(scaleX, scaleY);
  markTransformChange();
}

void GxSprite::ignoreAnchorPointForPosition(bool ignore) {
  GX_ASSERT(!m_batchNode, "ignoreAnchorPointForPosition is invalid in GxSprite");
  GxNode::ignoreAnchorPointForPosition(ignore);
}

// Outside a batch a child may be any node. Inside one it must be a sprite, and is expected to
// share the atlas texture, because its quad goes into that atlas; a child that is not a sprite is
// turned away without being added.
void GxSprite::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child != nullptr, "Argument must be non-NULL");
  if (!child) return;
  if (m_batchNode) {
    auto* sprite = dynamic_cast<GxSprite*>(child);
    GX_ASSERT(sprite != nullptr, "GxSprite only supports GxSprites as children when using GxSpriteBatchNode");
    if (!sprite) return;
    GxTexture2D* atlasTexture = m_textureAtlas ? m_textureAtlas->getTexture() : nullptr;
    GX_ASSERT(sprite->getTexture() && atlasTexture && sprite->getTexture()->getName() == atlasTexture->getName(), "");
    m_batchNode->appendChild(sprite);
    if (!m_reorderChildDirty) setReorderChildDirtyRecursively();
  }
  GxNode::addChild(child, zOrder, tag);
  // Lets the dirty walk reach the children; while this is false, markTransformChange stops at the
  // sprite itself.
  m_hasChildren = true;
}

void GxSprite::reorderChild(GxNode* child, int zOrder) {
  if (!child || zOrder == child->getZOrder()) return;
  // The flag stays set until sortAllChildren clears it, so further reorders before then skip both
  // the walk up the ancestors and the call to the batch.
  if (m_batchNode && !m_reorderChildDirty) {
    setReorderChildDirtyRecursively();
    m_batchNode->reorderBatch(true);
  }
  GxNode::reorderChild(child, zOrder);
}

void GxSprite::removeChild(GxNode* child, bool cleanup) {
  // The atlas entry goes first, while this node still holds the child; GxNode::removeChild may
  // drop the last reference.
  if (m_batchNode) {
    if (auto* sprite = dynamic_cast<GxSprite*>(child)) m_batchNode->removeSpriteFromAtlas(sprite);
  }
  GxNode::removeChild(child, cleanup);
}

void GxSprite::removeAllChildrenWithCleanup(bool cleanup) {
  // The sprites leave the atlas before the child list is emptied, since afterwards they could no
  // longer be reached from here.
  if (m_batchNode && m_children) {
    for (unsigned int i = 0; i < m_children->data->num; ++i) {
      GxObject* child = m_children->data->arr[i];
      if (!child) break;
      if (auto* sprite = dynamic_cast<GxSprite*>(child)) m_batchNode->removeSpriteFromAtlas(sprite);
    }
  }
  GxNode::removeAllChildrenWithCleanup(cleanup);
  m_hasChildren = false;
}

// Sorts only when marked. In a batch it goes on into the children, where each sprite checks its
// own flag, so marked levels further down are put in order too. Outside a batch the children are
// not visited.
void GxSprite::sortAllChildren() {
  if (!m_reorderChildDirty) return;
  if (m_children) {
    GxObject** items = m_children->data->arr;
    const unsigned int count = m_children->data->num;
    sortByZOrder(m_children);
    if (m_batchNode) {
      for (unsigned int i = 0; i < count; ++i) static_cast<GxNode*>(items[i])->sortAllChildren();
    }
  }
  m_reorderChildDirty = false;
}

// Builds one colour from the displayed values and gives it to the corners and to the polygon
// vertices. With m_opacityModifyRGB set, red 200 at opacity 128 is scaled by 128 / 255, about
// 0.502, to 100.4 and stored as 100, as the cast drops the fraction.
void GxSprite::updateColor() {
  gxColor4B color = {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
  if (m_opacityModifyRGB) {
    const float factor = m_displayedOpacity / 255.0f;
    color.r = static_cast<GLubyte>(color.r * factor);
    color.g = static_cast<GLubyte>(color.g * factor);
    color.b = static_cast<GLubyte>(color.b * factor);
  }
  m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = color;
  for (gxV3F_C4B_T2F& vertex : m_polygonVertices) vertex.colors = color;
  if (m_batchNode) {
    // Without an atlas slot there is nowhere to write yet, so the dirty flag leaves the upload to
    // updateTransform. With a slot, the quad is written at once, its corners unchanged.
    if (m_atlasIndex == kGxSpriteIndexNotInitialized) {
      setDirty(true);
    } else if (m_textureAtlas) {
      m_textureAtlas->updateQuad(&m_quad, m_atlasIndex);
    }
  }
}

void GxSprite::setOpacity(unsigned char opacity) {
  // The base call comes first, here and in the three colour and opacity methods that follow,
  // because updateColor reads the displayed values the base class keeps.
  GxNodeRGBA::setOpacity(opacity);
  updateColor();
}
void GxSprite::updateDisplayedOpacity(unsigned char parentOpacity) {
  GxNodeRGBA::updateDisplayedOpacity(parentOpacity);
  updateColor();
}
void GxSprite::setColor(const gxColor3B& color) {
  GxNodeRGBA::setColor(color);
  updateColor();
}
void GxSprite::updateDisplayedColor(const gxColor3B& parentColor) {
  GxNodeRGBA::updateDisplayedColor(parentColor);
  updateColor();
}
void GxSprite::setOpacityModifyRGB(bool modify) {
  if (m_opacityModifyRGB == modify) return;
  m_opacityModifyRGB = modify;
  updateColor();
}

void GxSprite::setFlipX(bool flipX) {
  if (m_flipX == flipX) return;
  m_flipX = flipX;
  // Goes through setTextureRect because a flip changes the trim offset as well as the texture
  // coordinates. The stored rectangle, rotation and size are passed back unchanged.
  setTextureRect(m_rect, m_rectRotated, m_contentSize);
}

void GxSprite::setFlipY(bool flipY) {
  if (m_flipY == flipY) return;
  m_flipY = flipY;
  setTextureRect(m_rect, m_rectRotated, m_contentSize);
}

// Offers the vertices to the shared batch first and returns when they are taken; the draw is then
// counted by gxDrawQuadBatch when it issues the call. Otherwise the sprite sets up its own state
// and draws at once. Both paths start from local corners, so the model-view matrix must already be
// this node's.
void GxSprite::draw() {
  GX_ASSERT(!m_batchNode, "If GxSprite is being rendered by GxSpriteBatchNode, GxSprite#draw SHOULD NOT be called");
  if (m_spriteType != 0 && m_spriteType != 1) {
    ++g_numberOfDraws;
    return;
  }
  glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  // Collected with the sprites around it that share its program, texture and blend; drawn
  // alone when its program or transform does not allow that.
  const GLuint textureName = m_texture ? m_texture->getName() : 0;
  const bool polygonFrame = m_spriteType == 1 && m_displayFrame && m_displayFrame->getPolygon();
  if (polygonFrame) {
    const std::vector<uint16_t>& indices = m_displayFrame->getPolygon()->indices;
    if (gxQueueTriangles(m_shaderProgram, textureName, m_blendFunc.src, m_blendFunc.dst, m_polygonVertices.data(),
                         m_polygonVertices.size(), indices.data(), indices.size()))
      return;
  } else if (m_spriteType == 0) {
    if (gxQueueQuad(m_shaderProgram, textureName, m_blendFunc.src, m_blendFunc.dst, m_quad)) return;
  }
  // The program is made current before its uniforms are set, because GL writes uniforms to the
  // program in use.
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  glStateBindTexture2D(textureName);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);

  const auto stride = static_cast<GLsizei>(sizeof(gxV3F_C4B_T2F));
  // The attribute pointers refer to the sprite's own memory, so the vertices must stay in place
  // until the draw call has read them. A quad is read from tl onwards and drawn as the strip tl,
  // bl, tr, br.
  const auto* base = reinterpret_cast<const char*>(polygonFrame ? m_polygonVertices.data() : &m_quad.tl);
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV3F_C4B_T2F, vertices));
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV3F_C4B_T2F, texCoords));
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(gxV3F_C4B_T2F, colors));
  if (polygonFrame) {
    const std::vector<uint16_t>& indices = m_displayFrame->getPolygon()->indices;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
  } else if (m_spriteType == 0) {
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  gxCheckGLError(__FILE__, "draw", __LINE__);
  ++g_numberOfDraws;
}

}  // namespace gx
