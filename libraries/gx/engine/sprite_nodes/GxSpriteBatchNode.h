#ifndef GX_SPRITE_NODES_GXSPRITEBATCHNODE_H
#define GX_SPRITE_NODES_GXSPRITEBATCHNODE_H

#include "base/GxTypes.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

class GxArray;
class GxSprite;
class GxTextureAtlas;

/// Draws every descendant sprite of one texture with one draw call; the descendants array,
/// the atlas quads and the drawing order always match.
class GxSpriteBatchNode : public GxNode, public GxTextureProtocol {
 public:
  GxSpriteBatchNode() = default;
  ~GxSpriteBatchNode() override;

  static GxSpriteBatchNode* createWithTexture(GxTexture2D* texture, unsigned int capacity = 29);
  static GxSpriteBatchNode* create(const char* fileImage, unsigned int capacity = 29);
  bool init() override;
  /// A capacity of 0 becomes 29.
  bool initWithTexture(GxTexture2D* texture, unsigned int capacity);
  bool initWithFile(const char* fileImage, unsigned int capacity);

  GxTexture2D* getTexture() override;
  void setTexture(GxTexture2D* texture) override;
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  GxTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
  void setTextureAtlas(GxTextureAtlas* atlas);
  /// Every sprite below the node, in atlas-index order.
  GxArray* getDescendants() { return m_descendants; }

  using GxNode::addChild;
  void addChild(GxNode* child, int zOrder, int tag) override;
  using GxNode::removeChild;
  void removeChild(GxNode* child, bool cleanup) override;
  void removeChildAtIndex(unsigned int index, bool cleanup);
  using GxNode::removeAllChildrenWithCleanup;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(GxNode* child, int zOrder) override;
  void sortAllChildren() override;
  void draw() override;
  void visit() override;

  /// Puts the sprite and its subtree at the end of the atlas; the next sort orders them.
  void appendChild(GxSprite* sprite);
  void insertChild(GxSprite* sprite, unsigned int index);
  void removeSpriteFromAtlas(GxSprite* sprite);
  void reorderBatch(bool reorder) { m_reorderChildDirty = reorder; }
  void increaseAtlasCapacity();
  unsigned int rebuildIndexInOrder(GxSprite* parent, unsigned int index);
  unsigned int highestAtlasIndexInChild(GxSprite* sprite);
  unsigned int lowestAtlasIndexInChild(GxSprite* sprite);
  unsigned int atlasIndexForChild(GxSprite* sprite, int z);
  /// Adds a quad for the sprite without making it a child.
  void insertQuadFromSprite(GxSprite* sprite, unsigned int index);
  /// Makes the sprite a child whose quad already sits at `index`.
  void updateQuadFromSprite(GxSprite* sprite, unsigned int index, int tag);

 private:
  void updateAtlasIndex(GxSprite* sprite, int* index);
  void swap(int oldIndex, int newIndex);

  GxTextureAtlas* m_textureAtlas = nullptr;
  gxBlendFunc m_blendFunc = {1, 0x303};
  GxArray* m_descendants = nullptr;
};

}  // namespace gx

#endif
