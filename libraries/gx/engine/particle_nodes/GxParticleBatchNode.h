#ifndef GX_PARTICLE_NODES_GXPARTICLEBATCHNODE_H
#define GX_PARTICLE_NODES_GXPARTICLEBATCHNODE_H

#include "base/GxTypes.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

class GxParticleSystem;
class GxTextureAtlas;

/// Draws the quads of several particle systems of one texture and one blend function with one
/// draw call; child k's quads start at the sum of the particle counts of the children before it.
class GxParticleBatchNode : public GxNode, public GxTextureProtocol {
 public:
  GxParticleBatchNode() = default;
  ~GxParticleBatchNode() override;

  static GxParticleBatchNode* create(const char* imageFile, unsigned int capacity = 500);
  static GxParticleBatchNode* createWithTexture(GxTexture2D* texture, unsigned int capacity = 500);
  bool initWithTexture(GxTexture2D* texture, unsigned int capacity);

  GxTexture2D* getTexture() override;
  /// A texture without premultiplied alpha turns the default blend function into source alpha.
  void setTexture(GxTexture2D* texture) override;
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  virtual GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
  virtual void setTextureAtlas(GxTextureAtlas* atlas);

  using GxNode::addChild;
  void addChild(GxNode* child, int zOrder, int tag) override;
  /// Puts the system's quads at `index` of the atlas.
  void insertChild(GxParticleSystem* system, unsigned int index);
  using GxNode::removeChild;
  void removeChild(GxNode* child, bool cleanup) override;
  void removeChildAtIndex(unsigned int index, bool cleanup);
  using GxNode::removeAllChildrenWithCleanup;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(GxNode* child, int zOrder) override;
  /// Resizes a child's block of quads to its new total, moving the later blocks; false, with
  /// nothing changed, when the atlas cannot grow.
  bool resizeChildBlock(GxParticleSystem* system, unsigned int oldTotal);
  /// Collapses the quad (positions to 0) of a dead particle.
  void disableParticle(unsigned int particleIndex);
  void draw() override;
  /// Draws the atlas only: the systems update themselves and write into it.
  void visit() override;

 private:
  unsigned int insertChildSorted(GxParticleSystem* child, int zOrder, int tag);
  void increaseAtlasCapacityTo(unsigned int quantity);
  void renumberAtlasIndexes();

  GxTextureAtlas* m_textureAtlas = nullptr;
  gxBlendFunc m_blendFunc = {1, 0x303};
};

}  // namespace gx

#endif
