#ifndef GX_SPRITE_NODES_GXTEXTUREATLAS_H
#define GX_SPRITE_NODES_GXTEXTUREATLAS_H

#include "base/GxObject.h"
#include "textures/GxAtlasQuads.h"

namespace gx {

class GxTexture2D;

/// Quads of one texture drawn with one indexed call per 16384 quads, from client memory.
class GxTextureAtlas : public GxObject {
 public:
  GxTextureAtlas() = default;
  ~GxTextureAtlas() override;

  static GxTextureAtlas* createWithTexture(GxTexture2D* texture, unsigned int capacity);
  /// False when the quads cannot be allocated.
  bool initWithTexture(GxTexture2D* texture, unsigned int capacity);

  GxTexture2D* getTexture() const { return m_pTexture; }
  void setTexture(GxTexture2D* texture);
  unsigned int getTotalQuads() const { return m_quads.getTotalQuads(); }
  unsigned int getCapacity() const { return m_quads.getCapacity(); }
  gxV3F_C4B_T2F_Quad* getQuads() { return m_quads.getQuads(); }
  GxAtlasQuads& quadStore() { return m_quads; }

  void updateQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index) { m_quads.updateQuad(quad, index); }
  void insertQuad(const gxV3F_C4B_T2F_Quad& quad, unsigned int index) { m_quads.insertQuad(quad, index); }
  void removeQuadAtIndex(unsigned int index) { m_quads.removeQuadAtIndex(index); }
  void removeAllQuads() { m_quads.removeAllQuads(); }
  bool resizeCapacity(unsigned int capacity) { return m_quads.resizeCapacity(capacity); }
  void increaseTotalQuadsWith(unsigned int amount) { m_quads.increaseTotalQuadsWith(amount); }

  void drawQuads() { drawNumberOfQuads(getTotalQuads(), 0); }
  /// Binds the texture and draws `count` quads from `start`; the caller has set program and blend.
  void drawNumberOfQuads(unsigned int count, unsigned int start);

 private:
  GxTexture2D* m_pTexture = nullptr;
  GxAtlasQuads m_quads;
};

}  // namespace gx

#endif
