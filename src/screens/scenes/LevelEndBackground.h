#ifndef VORRAK_SCENES_LEVELENDBACKGROUND_H
#define VORRAK_SCENES_LEVELENDBACKGROUND_H

#include <GLES2/gl2.h>

#include <array>

#include "base/GxTypes.h"
#include "layers/GxLayer.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxTexture2D;
}

namespace vorrak {

/// The level end's coloured veil over the frozen battle: one quad drawn with the "level_end"
/// program over the noise texture, whose offsets drift slowly so that the veil seems to move.
class LevelEndBackground : public gx::GxLayer, public solvane::DefaultRGBAProtocol {
 public:
  /// One corner of the quad, interleaved as the program reads it.
  struct Vertex {
    float x;
    float y;
    float u;
    float v;
    gx::gxColor4B colour;  ///< premultiplied by the displayed opacity
  };

  /// Autoreleased, or null when init fails.
  static LevelEndBackground* create(const gx::gxColor4B& colour, const gx::GxSize& size);
  ~LevelEndBackground() override;

  using gx::GxLayer::init;
  /// A quad of `size` whose noise repeats every 1.1 of the visible rectangle's smaller side.
  virtual bool init(const gx::gxColor4B& colour, const gx::GxSize& size);
  void onEnter() override;
  void onExit() override;
  /// Drifts the noise.
  void update(float dt) override;
  void draw() override;

  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

  /// Bottom left, top left, bottom right, top right: a triangle strip.
  const std::array<Vertex, 4>& getQuad() const { return m_quad; }
  /// The noise offsets the program gets as "u_shift", each in [0, 1).
  const std::array<float, 4>& getShift() const { return m_shift; }

 private:
  void updateVertexColours();

  std::array<Vertex, 4> m_quad{};
  gx::gxColor3B m_vertexColour{255, 255, 255};
  unsigned char m_vertexOpacity = 255;
  gx::GxTexture2D* m_noise = nullptr;  ///< retained
  gx::GxGLProgram* m_program = nullptr;  ///< retained
  GLint m_shiftLocation = -1;
  std::array<float, 4> m_shift{0, 0, 0, 0.5f};
};

}  // namespace vorrak

#endif
