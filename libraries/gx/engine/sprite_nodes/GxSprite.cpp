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

template <typename Init>
GxSprite* makeSprite(Init&& init) {
  auto* sprite = new GxSprite();
  if (!init(sprite)) {
    delete sprite;
    return nullptr;
  }
  return gxAutorelease(sprite);
}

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
  GX_SAFE_RELEASE(m_pTexture);
  GX_SAFE_RELEASE(m_pDisplayFrame);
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
  m_pBatchNode = nullptr;
  m_bRecursiveDirty = false;
  setDirty(false);
  m_bOpacityModifyRGB = true;
  m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  m_bFlipX = m_bFlipY = false;
  setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_obOffsetPosition = GxPointZero;
  m_bHasChildren = false;
  m_sQuad = gxV3F_C4B_T2F_Quad{};
  const gxColor4B white = {255, 255, 255, 255};
  m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  setBatchNode(nullptr);
  return true;
}

bool GxSprite::initWithSpriteFrame(GxSpriteFrame* frame) {
  if (!frame) return false;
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
  if (!texture) return false;
  return initWithTexture(texture, rect);
}

void GxSprite::setTexture(GxTexture2D* texture) {
  if (m_pBatchNode) {
    GxTexture2D* batchTexture = m_pBatchNode->getTexture();
    const bool same = texture && batchTexture && texture->getName() == batchTexture->getName();
    GX_ASSERT(same, "GxSprite: Batched sprites should use the same texture as the batchnode");
    return;
  }
  if (!texture) texture = whiteTexture();
  if (texture == m_pTexture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
  updateBlendFunc();
}

void GxSprite::updateBlendFunc() {
  GX_ASSERT(!m_pBatchNode,
            "GxSprite: updateBlendFunc doesn't work when the sprite is rendered using a GxSpriteBatchNode");
  if (m_pTexture && m_pTexture->hasPremultipliedAlpha()) {
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(true);
  } else {
    m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(false);
  }
}

void GxSprite::setSpriteType(int type) {
  if (type != m_nSpriteType) m_nSpriteType = type;
}

void GxSprite::setTextureRect(const GxRect& rect) { setTextureRect(rect, false, rect.size); }

void GxSprite::setTextureRect(const GxRect& rect, bool rotated, const GxSize& untrimmedSize) {
  m_bRectRotated = rotated;
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);

  GxPoint relative = m_obUnflippedOffsetPositionFromCenter;
  if (m_bFlipX) relative.x = -relative.x;
  if (m_bFlipY) relative.y = -relative.y;
  m_obOffsetPosition.x = relative.x + (m_obContentSize.width - m_obRect.size.width) / 2;
  m_obOffsetPosition.y = relative.y + (m_obContentSize.height - m_obRect.size.height) / 2;

  if (m_pBatchNode) {
    setDirty(true);
    return;
  }
  setStandaloneVertices();
}

void GxSprite::setStandaloneVertices() {
  const float x1 = m_obOffsetPosition.x;
  const float y1 = m_obOffsetPosition.y;
  const float x2 = x1 + m_obRect.size.width;
  const float y2 = y1 + m_obRect.size.height;
  m_sQuad.bl.vertices = {x1, y1, 0};
  m_sQuad.br.vertices = {x2, y1, 0};
  m_sQuad.tl.vertices = {x1, y2, 0};
  m_sQuad.tr.vertices = {x2, y2, 0};
}

void GxSprite::setTextureCoords(GxRect rect) {
  // Polygon frames carry their own coordinates and need no texture size.
  updatePolygonVertices();
  const float s = GxDirector::sharedDirector()->getContentScaleFactor();
  rect = GxRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
  GxTexture2D* texture = m_pBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pTexture;
  if (!texture) return;
  const auto w = static_cast<float>(texture->getPixelsWide());
  const auto h = static_cast<float>(texture->getPixelsHigh());
  float left, right, top, bottom;
  if (m_bRectRotated) {
    left = rect.origin.x / w;
    right = (rect.origin.x + rect.size.height) / w;
    top = rect.origin.y / h;
    bottom = (rect.origin.y + rect.size.width) / h;
    if (m_bFlipX) std::swap(top, bottom);
    if (m_bFlipY) std::swap(left, right);
    m_sQuad.bl.texCoords = {left, top};
    m_sQuad.br.texCoords = {left, bottom};
    m_sQuad.tl.texCoords = {right, top};
    m_sQuad.tr.texCoords = {right, bottom};
  } else {
    left = rect.origin.x / w;
    right = (rect.origin.x + rect.size.width) / w;
    top = rect.origin.y / h;
    bottom = (rect.origin.y + rect.size.height) / h;
    if (m_bFlipX) std::swap(left, right);
    if (m_bFlipY) std::swap(top, bottom);
    m_sQuad.bl.texCoords = {left, bottom};
    m_sQuad.br.texCoords = {right, bottom};
    m_sQuad.tl.texCoords = {left, top};
    m_sQuad.tr.texCoords = {right, top};
  }
}

void GxSprite::updatePolygonVertices() {
  GxSpriteFramePolygon* polygon = m_pDisplayFrame ? m_pDisplayFrame->getPolygon() : nullptr;
  if (!polygon) return;
  const size_t n = std::min(polygon->vertices.size(), m_polygonVertices.size());
  for (size_t i = 0; i < n; ++i) {
    const GxSpriteFramePolygon::Vertex& source = polygon->vertices[i];
    gxV3F_C4B_T2F& out = m_polygonVertices[i];
    out.vertices.x = m_bFlipX ? m_obContentSize.width - source.x : source.x;
    out.vertices.y = m_bFlipY ? m_obContentSize.height - source.y : source.y;
    out.vertices.z = m_fVertexZ;
    out.texCoords = {source.u, source.v};
  }
}

void GxSprite::setDisplayFrame(GxSpriteFrame* frame) {
  GX_SAFE_RETAIN(frame);
  GX_SAFE_RELEASE(m_pDisplayFrame);
  m_pDisplayFrame = frame;
  if (!frame) return;

  setSpriteType(frame->getPolygon() ? 1 : 0);
  if (m_nSpriteType == 1) {
    GX_ASSERT(!m_pBatchNode, "PolygonSpriteFrames are not allowed in combination with a GxBatchNode");
    // Positions and coordinates follow in setTextureRect below.
    m_polygonVertices.resize(frame->getPolygon()->vertices.size(), gxV3F_C4B_T2F{});
    updateColor();
  }
  m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
  GxTexture2D* texture = frame->getTexture();
  if (texture != m_pTexture) setTexture(texture);
  m_bRectRotated = frame->isRotated();
  setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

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

void GxSprite::setBatchNode(GxSpriteBatchNode* batchNode) {
  m_pBatchNode = batchNode;
  if (batchNode) {
    GX_ASSERT(getSpriteType() == 0, "Using sprites within a Batch Node is only allowed with Quad-Sprites");
    m_transformToBatch = GxAffineTransformIdentity;
    setTextureAtlas(batchNode->getTextureAtlas());
    return;
  }
  m_uAtlasIndex = kGxSpriteIndexNotInitialized;
  setTextureAtlas(nullptr);
  m_bRecursiveDirty = false;
  setDirty(false);
  setStandaloneVertices();
}

void GxSprite::updateTransform() {
  GX_ASSERT(m_pBatchNode, "updateTransform is only valid when GxSprite is being rendered using an GxSpriteBatchNode");
  if (m_pBatchNode && isDirty()) {
    auto* parentSprite = m_pParent != m_pBatchNode ? dynamic_cast<GxSprite*>(m_pParent) : nullptr;
    if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
      m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = {0, 0, 0};
      m_bShouldBeHidden = true;
    } else {
      m_bShouldBeHidden = false;
      if (!m_pParent || m_pParent == m_pBatchNode) {
        m_transformToBatch = nodeToParentTransform();
      } else {
        GX_ASSERT(parentSprite, "Logic error in GxSprite. Parent must be a GxSprite");
        m_transformToBatch = parentSprite
                                 ? GxAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch)
                                 : nodeToParentTransform();
      }
      const GxAffineTransform& t = m_transformToBatch;
      const float x1 = m_obOffsetPosition.x;
      const float y1 = m_obOffsetPosition.y;
      const float x2 = x1 + m_obRect.size.width;
      const float y2 = y1 + m_obRect.size.height;
      const float z = m_fVertexZ;
      const auto map = [&](float x, float y) {
        return gxVertex3F{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, z};
      };
      m_sQuad.bl.vertices = map(x1, y1);
      m_sQuad.br.vertices = map(x2, y1);
      m_sQuad.tl.vertices = map(x1, y2);
      m_sQuad.tr.vertices = map(x2, y2);
    }
    if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
    m_bRecursiveDirty = false;
    setDirty(false);
  }
  GxNode::updateTransform();
}

void GxSprite::markTransformChange() {
  if (!m_pBatchNode || m_bRecursiveDirty) return;
  m_bRecursiveDirty = true;
  setDirty(true);
  if (m_bHasChildren) setDirtyRecursively(true);
}

void GxSprite::setDirtyRecursively(bool value) {
  m_bRecursiveDirty = value;
  setDirty(value);
  if (!m_bHasChildren || !m_pChildren) return;
  for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
    GxObject* child = m_pChildren->data->arr[i];
    if (!child) break;
    if (auto* sprite = dynamic_cast<GxSprite*>(child)) sprite->setDirtyRecursively(true);
  }
}

void GxSprite::setReorderChildDirtyRecursively() {
  if (m_bReorderChildDirty) return;
  m_bReorderChildDirty = true;
  for (GxNode* node = m_pParent; node && node != m_pBatchNode; node = node->getParent()) {
    if (auto* sprite = dynamic_cast<GxSprite*>(node)) {
      sprite->setReorderChildDirtyRecursively();
      break;  // the ancestor's own call walks on up
    }
  }
}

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
  GxNode::setScale(scaleX, scaleY);
  markTransformChange();
}

void GxSprite::ignoreAnchorPointForPosition(bool ignore) {
  GX_ASSERT(!m_pBatchNode, "ignoreAnchorPointForPosition is invalid in GxSprite");
  GxNode::ignoreAnchorPointForPosition(ignore);
}

void GxSprite::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child != nullptr, "Argument must be non-NULL");
  if (!child) return;
  if (m_pBatchNode) {
    auto* sprite = dynamic_cast<GxSprite*>(child);
    GX_ASSERT(sprite != nullptr, "GxSprite only supports GxSprites as children when using GxSpriteBatchNode");
    if (!sprite) return;
    GxTexture2D* atlasTexture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    GX_ASSERT(sprite->getTexture() && atlasTexture && sprite->getTexture()->getName() == atlasTexture->getName(), "");
    m_pBatchNode->appendChild(sprite);
    if (!m_bReorderChildDirty) setReorderChildDirtyRecursively();
  }
  GxNode::addChild(child, zOrder, tag);
  m_bHasChildren = true;
}

void GxSprite::reorderChild(GxNode* child, int zOrder) {
  if (!child || zOrder == child->getZOrder()) return;
  if (m_pBatchNode && !m_bReorderChildDirty) {
    setReorderChildDirtyRecursively();
    m_pBatchNode->reorderBatch(true);
  }
  GxNode::reorderChild(child, zOrder);
}

void GxSprite::removeChild(GxNode* child, bool cleanup) {
  if (m_pBatchNode) {
    if (auto* sprite = dynamic_cast<GxSprite*>(child)) m_pBatchNode->removeSpriteFromAtlas(sprite);
  }
  GxNode::removeChild(child, cleanup);
}

void GxSprite::removeAllChildrenWithCleanup(bool cleanup) {
  if (m_pBatchNode && m_pChildren) {
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
      GxObject* child = m_pChildren->data->arr[i];
      if (!child) break;
      if (auto* sprite = dynamic_cast<GxSprite*>(child)) m_pBatchNode->removeSpriteFromAtlas(sprite);
    }
  }
  GxNode::removeAllChildrenWithCleanup(cleanup);
  m_bHasChildren = false;
}

void GxSprite::sortAllChildren() {
  if (!m_bReorderChildDirty) return;
  if (m_pChildren) {
    GxObject** items = m_pChildren->data->arr;
    const unsigned int count = m_pChildren->data->num;
    sortByZOrder(m_pChildren);
    if (m_pBatchNode) {
      for (unsigned int i = 0; i < count; ++i) static_cast<GxNode*>(items[i])->sortAllChildren();
    }
  }
  m_bReorderChildDirty = false;
}

void GxSprite::updateColor() {
  gxColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
  if (m_bOpacityModifyRGB) {
    const float factor = m_cDisplayedOpacity / 255.0f;
    color.r = static_cast<GLubyte>(color.r * factor);
    color.g = static_cast<GLubyte>(color.g * factor);
    color.b = static_cast<GLubyte>(color.b * factor);
  }
  m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;
  for (gxV3F_C4B_T2F& vertex : m_polygonVertices) vertex.colors = color;
  if (m_pBatchNode) {
    if (m_uAtlasIndex == kGxSpriteIndexNotInitialized) {
      setDirty(true);
    } else if (m_pobTextureAtlas) {
      m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
    }
  }
}

void GxSprite::setOpacity(unsigned char opacity) {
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
  if (m_bOpacityModifyRGB == modify) return;
  m_bOpacityModifyRGB = modify;
  updateColor();
}

void GxSprite::setFlipX(bool flipX) {
  if (m_bFlipX == flipX) return;
  m_bFlipX = flipX;
  setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void GxSprite::setFlipY(bool flipY) {
  if (m_bFlipY == flipY) return;
  m_bFlipY = flipY;
  setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void GxSprite::draw() {
  GX_ASSERT(!m_pBatchNode, "If GxSprite is being rendered by GxSpriteBatchNode, GxSprite#draw SHOULD NOT be called");
  if (m_nSpriteType != 0 && m_nSpriteType != 1) {
    ++g_uNumberOfDraws;
    return;
  }
  glStateEnable(m_eGLServerState);
  GX_ASSERT(m_pShaderProgram, "No shader program set for this node");
  if (!m_pShaderProgram) return;
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
  glStateBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);

  const auto stride = static_cast<GLsizei>(sizeof(gxV3F_C4B_T2F));
  const bool polygon = m_nSpriteType == 1 && m_pDisplayFrame && m_pDisplayFrame->getPolygon();
  const auto* base = reinterpret_cast<const char*>(polygon ? m_polygonVertices.data() : &m_sQuad.tl);
  glVertexAttribPointer(kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV3F_C4B_T2F, vertices));
  glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gxV3F_C4B_T2F, texCoords));
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(gxV3F_C4B_T2F, colors));
  if (polygon) {
    const std::vector<uint16_t>& indices = m_pDisplayFrame->getPolygon()->indices;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
  } else if (m_nSpriteType == 0) {
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  gxCheckGLError(__FILE__, "draw", __LINE__);
  ++g_uNumberOfDraws;
}

}  // namespace gx
