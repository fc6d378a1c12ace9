/*
 * Opens headless GL ES rendering for the engine or for SDL2's renderer, and checks a frame by
 * counting its non-black pixels. A benchmark sets up through Engine or SDLReference::open, draws,
 * reads the frame back into a Drawn and hands that to expectDrawn or expectCoverage, the latter
 * with a count such as Coverage makes. A mismatch reaches fail(), which sets the process-wide
 * g_checkFailed, and runBenchmarks turns that flag into the exit code. A missing context or
 * renderer only skips the benchmark and leaves the flag alone.
 */
#include "GxBenchSupport.h"

#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GxDirector.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxDrawCounter.h"

namespace gxbench {

namespace {

// Not cleared between benchmarks, so one failed check still fails the program at the end.
bool g_checkFailed = false;

// Alpha is ignored: (0, 0, 0, 255) counts as clear colour, (0, 1, 0, 0) as lit. The size must be a
// multiple of 4.
long countLit(const std::vector<unsigned char>& rgba) {
  long lit = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
  return lit;
}

}  // namespace

bool openSurface() {
  gx::GxSurfaceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.headless = true;
  gx::GxGLSurface* surface = gx::GxGLSurface::openShared(options);
  if (surface) surface->makeCurrent();
  return surface != nullptr;
}

gx::GxDirector* openDirector() {
  if (!openSurface()) return nullptr;
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  view->setFrameSize(kWidth, kHeight);
  // Fixed height sets the scale: 640 / 320 gives 2 pixels per unit, so the 1136 pixels of width
  // span 568 units, not 480.
  view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->setOpenGLView(view);
  director->setProjection(gx::kGxDirectorProjection2D);
  return director;
}

Engine::Engine(benchmark::State& state) {
  m_director = openDirector();
  if (!m_director) state.SkipWithError("no headless GL ES context");
}

Engine::~Engine() {
  if (!m_director) return;
  m_director->end();
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
}

void Engine::run(gx::GxScene* scene) { m_director->runWithScene(scene); }

void frame() {
  gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
  // Waits for the GPU; without it a timed loop would measure little more than handing over the
  // commands.
  glFinish();
}

void countFps(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Counts from the start of the process and only grows, so callers take a reading before the loop
  // and report the difference.
  return usage.ru_minflt;
}

void countFaults(benchmark::State& state, long before) {
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(pageFaults() - before), benchmark::Counter::kAvgIterations);
}

Drawn drawCheckedFrame() {
  // The counter is global and adds up over frames; the reset makes the reading below belong to
  // this frame alone.
  gx::g_numberOfDraws = 0;
  frame();
  Drawn drawn;
  drawn.draws = gx::g_numberOfDraws;
  drawn.lit = litPixels();
  return drawn;
}

long litPixels() {
  // The headless surface is a pbuffer: presenting leaves the frame in place.
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return countLit(rgba);
}

bool expectDrawn(benchmark::State& state, const Drawn& drawn, long minLit, long maxLit, unsigned int draws) {
  state.counters["lit"] = static_cast<double>(drawn.lit);
  if (drawn.draws > 0) state.counters["draws"] = drawn.draws;
  std::string failure;
  // Both bounds are inclusive, and the draw calls are compared only when the pixel count passed.
  if (drawn.lit < minLit || drawn.lit > maxLit) {
    failure = "lit " + std::to_string(drawn.lit) + " pixels, expected " + std::to_string(minLit) + " to " +
              std::to_string(maxLit);
  } else if (draws > 0 && drawn.draws != draws) {
    failure = "made " + std::to_string(drawn.draws) + " draw calls, expected " + std::to_string(draws);
  }
  if (failure.empty()) return true;
  fail(state, "did not draw what it claims: " + failure);
  return false;
}

bool expectCoverage(benchmark::State& state, const Drawn& drawn, long expected, unsigned int draws) {
  // Rounded up, so 250 expected pixels allow 3 either way (247 to 253), while 0 expected allows
  // none.
  const long slack = static_cast<long>(std::ceil(static_cast<double>(expected) * 0.01));
  state.counters["expected_lit"] = static_cast<double>(expected);
  return expectDrawn(state, drawn, expected - slack, expected + slack, draws);
}

Coverage::Coverage() : m_pixels(static_cast<size_t>(kWidth) * kHeight) {}

void Coverage::paint(float x, float y, float width, float height, bool lit) {
  // Pixel centres inside the rectangle, as the rasteriser counts them.
  const int left = std::max(0, static_cast<int>(std::ceil(x - 0.5f)));
  const int right = std::min(kWidth, static_cast<int>(std::ceil(x + width - 0.5f)));
  const int bottom = std::max(0, static_cast<int>(std::ceil(y - 0.5f)));
  const int top = std::min(kHeight, static_cast<int>(std::ceil(y + height - 0.5f)));
  for (int row = bottom; row < top; ++row)
    std::fill_n(m_pixels.begin() + static_cast<long>(row) * kWidth + left, std::max(0, right - left), lit ? 1 : 0);
}

long Coverage::lit() const { return static_cast<long>(std::count(m_pixels.begin(), m_pixels.end(), 1)); }

// The renderer owns the texture and draws to the window, so they go in the reverse order of their
// creation.
SDLReference::~SDLReference() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
}

bool SDLReference::open(benchmark::State& state) {
  if (!openSurface()) {
    state.SkipWithError("no headless GL ES context");
    return false;
  }
  // SDL reads the driver hint when it creates the renderer, so it has to be set before that.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  m_window = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, 0) : nullptr;
  if (!m_renderer) {
    state.SkipWithError("no SDL renderer");
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(m_renderer, &info);
  // The hint is only a preference; the label shows which driver SDL really took.
  state.SetLabel(info.name);
  return true;
}

// Holds one texture at a time: a second call destroys the first, and pointers returned earlier
// must no longer be used.
SDL_Texture* SDLReference::createTexture(const void* rgba, int width, int height, SDL_BlendMode blend) {
  if (m_texture) SDL_DestroyTexture(m_texture);
  // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as R,
  // G, B, A.
  m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!m_texture) return nullptr;
  SDL_UpdateTexture(m_texture, nullptr, rgba, width * 4);
  SDL_SetTextureBlendMode(m_texture, blend);
  SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
  return m_texture;
}

Drawn SDLReference::readBack() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  Drawn drawn;
  // A failed read leaves `lit` at 0, which fails any check whose minimum is above 0.
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), kWidth * 4) == 0)
    drawn.lit = countLit(rgba);
  return drawn;
}

void SDLReference::present() {
  SDL_RenderPresent(m_renderer);
  glFinish();
}

// SkipWithError does not leave the benchmark function, so the caller has to return by itself.
void fail(benchmark::State& state, const std::string& reason) {
  std::fprintf(stderr, "benchmark FAILED: %s\n", reason.c_str());
  g_checkFailed = true;
  state.SkipWithError(reason.c_str());
}

int runBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv; whatever is left over counts as a
  // mistake.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_checkFailed ? 1 : 0;
}

}  // namespace gxbench
