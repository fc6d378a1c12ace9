#ifndef GX_BENCH_GXBENCHSUPPORT_H
#define GX_BENCH_GXBENCHSUPPORT_H

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

namespace gx {
class GxDirector;
class GxScene;
}  // namespace gx

/// What the headless benchmarks share: the surface, the director as the game sets it up, and
/// SDL2's own renderer as the reference measured in the same run.
namespace gxbench {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

/// The shared headless surface at kWidth × kHeight, made current; false without GL ES.
bool openSurface();

/// Runs `scene` on the director: view at 480 × 320 design units, fixed height, 2D projection.
/// Skips the benchmark and returns null when there is no GL ES context.
gx::GxDirector* startDirector(benchmark::State& state, gx::GxScene* scene);
/// One frame through the frame driver, finished on the GPU.
void frame();
/// Ends the director and lets the frame driver run its last frame.
void endDirector();
/// Reports the loop's iterations as frames per second.
void countFps(benchmark::State& state);

/// A hidden window with SDL2's GLES2 renderer.
class SDLReference {
 public:
  SDLReference() = default;
  SDLReference(const SDLReference&) = delete;
  SDLReference& operator=(const SDLReference&) = delete;
  ~SDLReference();

  /// False, with the benchmark skipped, when no renderer could be made.
  bool open(benchmark::State& state);
  SDL_Renderer* renderer() const { return m_renderer; }
  /// A static texture of RGBA bytes, or null.
  SDL_Texture* createTexture(const void* rgba, int width, int height, SDL_BlendMode blend);

 private:
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
};

}  // namespace gxbench

#endif
