#ifndef GX_TEXTURES_GXTEXTUREATLAS_H
#define GX_TEXTURES_GXTEXTUREATLAS_H

#include <GLES2/gl2.h>

#include "base/GxObject.h"
#include "textures/GxAtlasQuads.h"

namespace gx {

class GxTexture2D;

/// Quads on one texture, drawn a run at a time with one indexed draw call from GPU buffers.
class GxTextureAtlas : public GxObject {
 public:
  /// Texture from the texture cache; null (with a log line) when the file gives none.
  static GxTextureAtlas* create(const char* file, unsigned int capacity);
  static GxTextureAtlas* createWithTexture(GxTexture2D* texture, unsigned int capacity);

  GxTextureAtlas() = default;
  /// Frees both arrays, deletes the GL buffers and releases the texture.
  ~GxTextureAtlas() override;

  bool initWithFile(const char* file, unsigned int capacity);
  bool initWithTexture(GxTexture2D* texture, unsigned int capacity);

  virtual unsigned int getTotalQuads() const { return m_quads.getTotalQuads(); }
  virtual unsigned int getCapacity() const { return m_quads.getCapacity(); }
  virtual GxTexture2D* getTexture() const { return m_texture; }
  /// Retains the new texture, releases the old one.
  virtual void setTexture(GxTexture2D* texture);
  /// Marks the atlas dirty: the caller may write into the quads.
  virtual gxV3F_C4B_T2F_Quad* getQuads() { return m_quads.getQuads(); }
  virtual void setQuads(gxV3F_C4B_T2F_Quad* quads) { m_quads.setQuads(quads); }

  void updateQuad(const gxV3F_C4B_T2F_Quad* quad, unsigned int index) { m_quads.updateQuad(*quad, index); }
  void insertQuad(const gxV3F_C4B_T2F_Quad* quad, unsigned int index) { m_quads.insertQuad(*quad, index); }
  void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
    m_quads.insertQuadFromIndex(oldIndex, newIndex);
  }
  void removeQuadAtIndex(unsigned int index) { m_quads.removeQuadAtIndex(index); }
  void removeQuadsAtIndex(unsigned int index, unsigned int amount) { m_quads.removeQuadsAtIndex(index, amount); }
  void removeAllQuads() { m_quads.removeAllQuads(); }
  /// Arrays and GL buffers resized; on lack of memory the atlas is emptied and false returned.
  bool resizeCapacity(unsigned int capacity);
  void increaseTotalQuadsWith(unsigned int amount) { m_quads.increaseTotalQuadsWith(amount); }
  void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
    m_quads.moveQuadsFromIndex(oldIndex, amount, newIndex);
  }
  void moveQuadsFromIndex(unsigned int index, unsigned int newIndex) { m_quads.moveQuadsFromIndex(index, newIndex); }
  void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
    m_quads.fillWithEmptyQuadsFromIndex(index, amount);
  }
  bool isDirty() const { return m_quads.isDirty(); }

  void drawQuads() { drawNumberOfQuads(m_quads.getTotalQuads(), 0); }
  void drawNumberOfQuads(unsigned int count) { drawNumberOfQuads(count, 0); }
  /// One draw call; uploads the drawn range first when the quads changed.
  void drawNumberOfQuads(unsigned int count, unsigned int start);

 private:
  void mapBuffers();

  GLuint m_buffersVBO[2] = {0, 0};  ///< [0] quads, [1] indices
  GxAtlasQuads m_quads;
  GxTexture2D* m_texture = nullptr;  ///< retained
};

}  // namespace gx

#endif
