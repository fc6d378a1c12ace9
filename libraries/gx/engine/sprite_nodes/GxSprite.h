/*
 * Declares a node that shows a region of a texture, either drawn by itself or as one quad among
 * many in a GxSpriteBatchNode. In the batched case the batch node calls setBatchNode() and
 * setAtlasIndex(), hands quadRef() to its atlas, and calls updateTransform() on its direct
 * children before each draw. Both cases share the texture, rect, quad and dirty flag held here.
 * The transform, colour and child-list setters are virtual overrides, so calls made through a
 * GxNode pointer reach the sprite's versions too.
 */
#ifndef GX_SPRITE_NODES_GXSPRITE_H
#define GX_SPRITE_NODES_GXSPRITE_H

#include <vector>

#include "base/GxAffineTransform.h"
#include "base/GxTypes.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

class GxSpriteBatchNode;
class GxTextureAtlas;

// The largest 32-bit value stands for "no atlas slot yet". Real indexes count up from 0, so
// setAtlasIndex() must replace it before the index is used to address a quad or a descendant.
constexpr unsigned int kGxSpriteIndexNotInitialized = 0xFFFFFFFF;

/// A textured node: one quad (or a frame's polygon) drawn alone, or batched in a batch node's atlas.
class GxSprite : public GxNodeRGBA, public GxTextureProtocol, public GxSpriteProtocol {
 public:
  GxSprite() = default;
  ~GxSprite() override;

  static GxSprite* create();
  static GxSprite* create(const char* fileName);
  static GxSprite* create(const char* fileName, const GxRect& rect);
  static GxSprite* createWithTexture(GxTexture2D* texture);
  static GxSprite* createWithTexture(GxTexture2D* texture, const GxRect& rect);
  static GxSprite* createWithSpriteFrame(GxSpriteFrame* frame);
  static GxSprite* createWithSpriteFrameName(const char* frameName);

  bool init() override;
  virtual bool initWithTexture(GxTexture2D* texture);
  virtual bool initWithTexture(GxTexture2D* texture, const GxRect& rect);
  virtual bool initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated);
  virtual bool initWithSpriteFrame(GxSpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const char* frameName);
  virtual bool initWithFile(const char* fileName);
  virtual bool initWithFile(const char* fileName, const GxRect& rect);

  /// Standalone: null means the shared 2 x 2 white texture. Batched: must be the atlas texture.
  void setTexture(GxTexture2D* texture) override;
  GxTexture2D* getTexture() override { return m_texture; }
  // The pair stored here plays no part in a batched draw: GxSpriteBatchNode::draw() sets its own
  // blend pair for all its quads.
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  virtual GxSpriteBatchNode* getBatchNode() { return m_batchNode; }
  // The batch node passes itself when it takes the sprite in and null when it lets it go. On
  // insertion it calls this before setAtlasIndex(), so the slot assigned afterwards is the one
  // that lasts.
  virtual void setBatchNode(GxSpriteBatchNode* batchNode);
  virtual void setTextureRect(const GxRect& rect);
  virtual void setTextureRect(const GxRect& rect, bool rotated, const GxSize& untrimmedSize);
  // Writes the same field that getTextureRect() returns, and changes neither the quad nor the
  // dirty flag.
  virtual void setVertexRect(const GxRect& rect) { m_rect = rect; }
  void setDisplayFrame(GxSpriteFrame* frame) override;
  // Compares pointers, not contents: a copy with the same rect and texture does not count as
  // displayed, while null matches as long as no frame is set.
  bool isFrameDisplayed(GxSpriteFrame* frame) override { return frame == m_displayFrame; }
  GxSpriteFrame* displayFrame() override { return m_displayFrame; }
  virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);
  virtual bool isDirty() { return m_dirty; }
  // Stores the flag for this sprite alone. The batch node raises it when it gives the sprite a
  // slot, ahead of the next updateTransform().
  virtual void setDirty(bool dirty) { m_dirty = dirty; }
  /// 0 quad, 1 polygon; anything else is not drawn.
  virtual void setSpriteType(int type);
  virtual int getSpriteType() { return m_spriteType; }
  virtual void setTextureCoords(GxRect rect);
  virtual void updateBlendFunc();
  virtual void setReorderChildDirtyRecursively();
  virtual void setDirtyRecursively(bool value);

  void setVertexZ(float vertexZ) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setScale(float scale) override;
  void setScale(float scaleX, float scaleY) override;
  void setPosition(const GxPoint& position) override;
  using GxNode::setPosition;
  void setSkewX(float skewX) override;
  void setSkewY(float skewY) override;
  void setAnchorPoint(const GxPoint& anchorPoint) override;
  void setVisible(bool visible) override;
  void setRotation(float rotation) override;
  void setRotationX(float rotationX) override;
  void setRotationY(float rotationY) override;
  void ignoreAnchorPointForPosition(bool ignore) override;
  using GxNode::addChild;
  void addChild(GxNode* child, int zOrder, int tag) override;
  using GxNode::removeChild;
  void removeChild(GxNode* child, bool cleanup) override;
  using GxNode::removeAllChildrenWithCleanup;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(GxNode* child, int zOrder) override;
  void sortAllChildren() override;
  void draw() override;
  void updateTransform() override;

  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void setColor(const gxColor3B& color) override;
  void updateDisplayedColor(const gxColor3B& parentColor) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

  void setFlipX(bool flipX);
  bool isFlipX() const { return m_flipX; }
  void setFlipY(bool flipY);
  bool isFlipY() const { return m_flipY; }
  gxV3F_C4B_T2F_Quad getQuad() const { return m_quad; }
  // Refers to the live quad, where getQuad() returns a copy. The batch node passes its address to
  // the atlas, and it stays valid only as long as the sprite.
  const gxV3F_C4B_T2F_Quad& quadRef() const { return m_quad; }
  const GxRect& getTextureRect() const { return m_rect; }
  bool isTextureRectRotated() const { return m_rectRotated; }
  // Moves no quad. The caller must keep the number equal to the slot that really holds the
  // sprite's quad, as the batch node does whenever it shifts or swaps slots.
  void setAtlasIndex(unsigned int index) { m_atlasIndex = index; }
  unsigned int getAtlasIndex() const { return m_atlasIndex; }
  /// Plain pointer store: the batch node owns the atlas.
  void setTextureAtlas(GxTextureAtlas* atlas) { m_textureAtlas = atlas; }
  GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
  const GxPoint& getOffsetPosition() const { return m_offsetPosition; }
  /// Polygon sprites: one vertex per polygon vertex of the display frame.
  const std::vector<gxV3F_C4B_T2F>& getPolygonVertices() const { return m_polygonVertices; }

 protected:
  void updateColor();
  void updatePolygonVertices();
  void setStandaloneVertices();
  void markTransformChange();

  GxTextureAtlas* m_textureAtlas = nullptr;
  unsigned int m_atlasIndex = kGxSpriteIndexNotInitialized;
  GxSpriteBatchNode* m_batchNode = nullptr;
  bool m_dirty = false;
  bool m_recursiveDirty = false;
  bool m_hasChildren = false;
  bool m_shouldBeHidden = false;
  GxAffineTransform m_transformToBatch = GxAffineTransformIdentity;
  // The numeric values of GL_ONE and GL_ONE_MINUS_SRC_ALPHA, the blend for colours already
  // multiplied by their alpha. The batch node starts from the same pair.
  gxBlendFunc m_blendFunc = {1, 0x303};
  GxTexture2D* m_texture = nullptr;
  GxRect m_rect;
  bool m_rectRotated = false;
  GxPoint m_offsetPosition;
  GxPoint m_unflippedOffsetPositionFromCenter;
  // The empty braces zero the quad, so one inserted before its vertices are computed holds no
  // stray values.
  gxV3F_C4B_T2F_Quad m_quad{};
  bool m_opacityModifyRGB = false;
  bool m_flipX = false;
  bool m_flipY = false;
  int m_spriteType = 0;
  GxSpriteFrame* m_displayFrame = nullptr;
  std::vector<gxV3F_C4B_T2F> m_polygonVertices;
};

}  // namespace gx

#endif
