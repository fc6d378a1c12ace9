#ifndef GX_BENCH_GXBENCHSUPPORT_H
#define GX_BENCH_GXBENCHSUPPORT_H

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GxAllocationCount.h"

namespace gx {
class GxDirector;
class GxScene;
}  // namespace gx

/// What the headless benchmarks share: the surface, the director as the game sets it up, SDL2's
/// own renderer as the reference measured in the same run, and the read-back that proves a
/// benchmark drew what it claims before its frames are timed.
namespace gxbench {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
/// Window pixels per design unit (480 × 320 design units at fixed height).
constexpr float kPixelsPerUnit = 2;

/// The shared headless surface at kWidth × kHeight, made current; false without GL ES.
bool openSurface();

/// The surface and the director as Engine sets them up, for a program whose fixtures outlive
/// one benchmark; null without GL ES.
gx::GxDirector* openDirector();

/// The engine as the game sets it up for one benchmark: surface, view at 480 × 320 design
/// units, fixed height, 2D projection. Made before any texture or node, so that they see the
/// GPU's limits and the window's size. Ends the director when it goes.
class Engine {
 public:
  /// Skips the benchmark when there is no GL ES context.
  explicit Engine(benchmark::State& state);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool ready() const { return m_director != nullptr; }
  void run(gx::GxScene* scene);

 private:
  gx::GxDirector* m_director = nullptr;
};

/// One frame through the frame driver, finished on the GPU.
void frame();
/// Reports the loop's iterations as frames per second.
void countFps(benchmark::State& state);
/// Times one frame per iteration and reports "allocs" and "fps"; for programs that count
/// allocations (GxAllocationCount.cpp).
inline void timeFrames(benchmark::State& state) {
  const long before = allocations();
  for (auto _ : state) frame();
  countAllocations(state, before);
  countFps(state);
}

/// Minor page faults of the whole process so far.
long pageFaults();
/// Reports "faults": minor page faults per frame of the timed loop.
void countFaults(benchmark::State& state, long before);

/// What one frame put on the screen.
struct Drawn {
  long lit = 0;            ///< pixels other than the clear colour (black)
  unsigned int draws = 0;  ///< the engine's draw calls; not counted for SDL
};

/// One engine frame through frame(), read back.
Drawn drawCheckedFrame();
/// Non-black pixels of the current frame buffer.
long litPixels();

/// Reports "lit" (and "draws" when counted) and fails the benchmark, loudly, unless the lit
/// pixels lie in [minLit, maxLit] and, for draws > 0, the draw calls match.
bool expectDrawn(benchmark::State& state, const Drawn& drawn, long minLit, long maxLit, unsigned int draws = 0);
/// expectDrawn within 1% of the coverage the benchmark computed itself.
bool expectCoverage(benchmark::State& state, const Drawn& drawn, long expected, unsigned int draws = 0);

/// The window's pixels painted on the CPU, in draw order: what a benchmark claims to draw.
class Coverage {
 public:
  Coverage();
  /// A rectangle in window pixels, clipped to the window; `lit` false paints clear colour.
  void paint(float x, float y, float width, float height, bool lit = true);
  long lit() const;

 private:
  std::vector<unsigned char> m_pixels;
};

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
  /// A static texture of RGBA bytes with linear filtering (the engine's), or null.
  SDL_Texture* createTexture(const void* rgba, int width, int height, SDL_BlendMode blend);
  /// Reads back the frame drawn so far, before present().
  Drawn readBack();
  /// Presents the frame and finishes it on the GPU, as frame() does for the engine.
  void present();

 private:
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
};

/// Fails the benchmark loudly: an error in its report, a line on stderr and a failing exit.
void fail(benchmark::State& state, const std::string& reason);
/// Runs the benchmarks named on the command line; 1 when any of them failed its check.
int runBenchmarks(int argc, char** argv);

}  // namespace gxbench

#endif
