#ifndef GX_PARTICLE_NODES_GXPARTICLESYSTEMQUAD_H
#define GX_PARTICLE_NODES_GXPARTICLESYSTEMQUAD_H

#include <cstdint>

#include "base/GxTypes.h"
#include "particle_nodes/GxParticleSystem.h"

namespace gx {

class GxSpriteFrame;

/// A particle system drawn as one textured, coloured square per live particle, with one
/// indexed draw call from a vertex buffer refilled each frame.
class GxParticleSystemQuad : public GxParticleSystem {
 public:
  GxParticleSystemQuad() = default;
  ~GxParticleSystemQuad() override;

  /// From a property-list file; null when it cannot be loaded.
  static GxParticleSystemQuad* create(const char* plistFile);
  /// With the default particle count.
  static GxParticleSystemQuad* create();

  /// Also allocates the quads and indices and makes the two GL buffers.
  bool initWithTotalParticles(unsigned int n) override;
  /// Grows the records, quads and indices when needed, then resets the system.
  void setTotalParticles(unsigned int total) override;
  /// The whole texture.
  void setTexture(GxTexture2D* texture) override;
  /// `rect` in points; written into every quad's texture coordinates.
  void setTextureWithRect(GxTexture2D* texture, const GxRect& rect);
  /// Shows the frame's texture; its rectangle is not used, and frames with an offset are refused.
  void setDisplayFrame(GxSpriteFrame* frame);
  /// Moves the quads between the system's own storage and the batch node's atlas.
  void setBatchNode(GxParticleBatchNode* batchNode) override;
  void updateQuadWithParticle(gxParticle* particle, const GxPoint& newPosition) override;
  /// Uploads all totalParticles quads to the vertex buffer.
  void postStep() override;
  /// Nothing without a texture.
  void draw() override;

  const gxV3F_C4B_T2F_Quad* getQuads() const { return m_quads; }

 private:
  /// While batched only the records grow; the batch node resizes this system's block of quads.
  void setBatchedTotalParticles(unsigned int total);
  bool allocateQuadStorage();
  void fillQuadIndices();
  void setQuadTexCoordsFromRect(const GxRect& rect);
  void setupVBO();
  void deleteBuffers();

  gxV3F_C4B_T2F_Quad* m_quads = nullptr;
  uint16_t* m_indices = nullptr;
  unsigned int m_buffersVBO[2] = {0, 0};  ///< vertex buffer, index buffer
  GxRect m_textureRect;                     ///< points; written again into quads that grow
};

}  // namespace gx

#endif
