/*
 * Turns tables of numbers into ready-made particle emitters. A macro writes create, init and
 * initWithTotalParticles for each effect class; these run the base quad system's setup first and
 * then applyPreset, which copies the table into the system. Positions come from the window size
 * and emission rates from the actual particle total, so both are worked out at init time. The
 * picture is decoded once and then shared through the texture cache.
 */
#include "particle_nodes/GxParticleExamples.h"

#include "GxDirector.h"
#include "images/GxImage.h"
#include "particle_nodes/GxParticleBuiltinTexture.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

/// A position or variance: fractions of the window size plus a fixed part, in points.
struct WindowPoint {
  float xOfWidth, x, yOfHeight, y;
};

// The tables below fill this struct by position, so adding, removing or swapping a field means
// changing them as well.
struct Preset {
  unsigned int count;
  float duration;
  GxPoint gravity;
  float speed, speedVar, radialAccel, radialAccelVar, tangentialAccel, tangentialAccelVar;
  float angle, angleVar;
  WindowPoint position, posVar;
  float life, lifeVar, startSize, startSizeVar;
  // Selects the emission rate: total divided by life, total divided by duration, or fixedRate as
  // given. The first two ignore fixedRate.
  enum { PerLife, PerDuration, Fixed } rateKind;
  float fixedRate;
  gxColor4F startColor, startColorVar, endColor, endColorVar;
  bool additive;
  bool blendBeforeTexture;  ///< the order decides whether premultiplied alpha modifies the colours
};

constexpr gxColor4F kZero = {0, 0, 0, 0};
constexpr gxColor4F kBlack = {0, 0, 0, 1};
constexpr WindowPoint kCentre = {0.5f, 0, 0.5f, 0};
constexpr WindowPoint kNone = {0, 0, 0, 0};

// clang-format off
const Preset kFire = {250, -1, {0, 0}, 60, 20, 0, 0, 0, 0, 90, 10, {0.5f, 0, 0, 60}, {0, 40, 0, 20},
    3, 0.25f, 54, 10, Preset::PerLife, 0, {0.76f, 0.25f, 0.12f, 1}, kZero, kBlack, kZero, true, false};
const Preset kFireworks = {1500, -1, {0, -90}, 180, 50, 0, 0, 0, 0, 90, 20, kCentre, kNone,
    3.5f, 1, 8, 2, Preset::PerLife, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f},
    {0.1f, 0.1f, 0.1f, 0.2f}, false, false};
// The one preset that sets its blending before the texture.
const Preset kSun = {350, -1, {0, 0}, 20, 5, 0, 0, 0, 0, 90, 360, kCentre, kNone,
    1, 0.5f, 30, 10, Preset::PerLife, 0, {0.76f, 0.25f, 0.12f, 1}, kZero, kBlack, kZero, true, true};
const Preset kGalaxy = {200, -1, {0, 0}, 60, 10, -80, 0, 80, 0, 90, 360, kCentre, kNone,
    4, 1, 37, 10, Preset::PerLife, 0, {0.12f, 0.25f, 0.76f, 1}, kZero, kBlack, kZero, true, false};
const Preset kFlower = {250, -1, {0, 0}, 80, 10, -60, 0, 15, 0, 90, 360, kCentre, kNone,
    4, 1, 30, 10, Preset::PerLife, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kBlack, kZero, true, false};
const Preset kMeteor = {150, -1, {-200, 200}, 15, 5, 0, 0, 0, 0, 90, 360, kCentre, kNone,
    2, 1, 60, 10, Preset::PerLife, 0, {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kBlack, kZero, true, false};
const Preset kSpiral = {500, -1, {0, 0}, 150, 0, -380, 0, 45, 0, 90, 0, kCentre, kNone,
    12, 0, 20, 0, Preset::PerLife, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1},
    {0.5f, 0.5f, 0.5f, 0}, false, false};
// Uses the duration for its rate: 700 particles over 0.1 seconds is 7000 per second, so the whole
// total bursts out at once. Dividing by the life of 5 would give just 140 per second.
const Preset kExplosion = {700, 0.1f, {0, 0}, 70, 40, 0, 0, 0, 0, 90, 360, kCentre, kNone,
    5, 2, 15, 10, Preset::PerDuration, 0, {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
    {0.5f, 0.5f, 0.5f, 0}, false, false};
const Preset kSmoke = {200, -1, {0, 0}, 25, 10, 0, 0, 0, 0, 90, 5, {0.5f, 0, 0, 0}, {0, 20, 0, 0},
    4, 1, 60, 10, Preset::PerLife, 0, {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kBlack, kZero, false, false};
// The variance of half the width on either side of the middle spreads the flakes over the full
// window width. At 10 per second and a life of at most 60 seconds, about 600 are alive, within the
// total of 700.
const Preset kSnow = {700, -1, {0, -1}, 5, 1, 0, 1, 0, 1, -90, 5, {0.5f, 0, 1, 10}, {0.5f, 0, 0, 0},
    45, 15, 10, 5, Preset::Fixed, 10, {1, 1, 1, 1}, kZero, {1, 1, 1, 0}, kZero, false, false};
// At 20 per second and a constant life of 4.5 seconds, about 90 drops are alive at a time, far
// below the total of 1000.
const Preset kRain = {1000, -1, {10, -10}, 130, 30, 0, 1, 0, 1, -90, 5, {0.5f, 0, 1, 0}, {0.5f, 0, 0, 0},
    4.5f, 0, 4, 2, Preset::Fixed, 20, {0.7f, 0.8f, 1, 1}, kZero, {0.7f, 0.8f, 1, 0.5f}, kZero, false, false};
// clang-format on

// Shared by every preset through the texture cache; null when the picture cannot be decoded.
GxTexture2D* builtinTexture() {
  GxTextureCache* cache = GxTextureCache::sharedTextureCache();
  // Later presets stop here, so the PNG is decoded again only if the cache no longer holds the
  // key.
  if (GxTexture2D* texture = cache->textureForKey(kGxParticleBuiltinTextureKey)) return texture;
  auto* image = new GxImage();
  GxTexture2D* texture = nullptr;
  if (image->initWithImageData(kGxParticleBuiltinTexturePng, kGxParticleBuiltinTexturePngLength, GxImage::kFmtPng)) {
    texture = cache->addUIImage(image, kGxParticleBuiltinTextureKey);
  }
  image->release();
  return texture;
}

// In a 480 x 320 window the snow position {0.5, 0, 1, 10} becomes (240, 330), ten points beyond
// the window's height.
GxPoint inWindow(const WindowPoint& p, const GxSize& window) {
  return GxPoint(p.xOfWidth * window.width + p.x, p.yOfHeight * window.height + p.y);
}

// Needs a system whose base init has succeeded, because the emission rate is computed from its
// particle total.
bool applyPreset(GxParticleSystem* system, const Preset& preset) {
  system->setDuration(preset.duration);
  // The mode comes first, as the gravity, speed and acceleration values that follow belong to it.
  system->setEmitterMode(kGxParticleModeGravity);
  system->setGravity(preset.gravity);
  system->setSpeed(preset.speed);
  system->setSpeedVar(preset.speedVar);
  system->setRadialAccel(preset.radialAccel);
  system->setRadialAccelVar(preset.radialAccelVar);
  system->setTangentialAccel(preset.tangentialAccel);
  system->setTangentialAccelVar(preset.tangentialAccelVar);
  system->setAngle(preset.angle);
  system->setAngleVar(preset.angleVar);
  // Read once, here: a later change of window size does not move the emitter. The director must
  // exist by now.
  const GxSize& window = GxDirector::sharedDirector()->getWinSize();
  system->setPosition(inWindow(preset.position, window));
  system->setPosVar(inWindow(preset.posVar, window));
  system->setLife(preset.life);
  system->setLifeVar(preset.lifeVar);
  system->setStartSize(preset.startSize);
  system->setStartSizeVar(preset.startSizeVar);
  system->setEndSize(kGxParticleStartSizeEqualToEndSize);
  // Takes the system's own total rather than preset.count, so a custom size keeps the timing. Fire
  // with 250 particles and a life of 3 emits 83.3 per second, with 100 it emits 33.3.
  const float total = static_cast<float>(system->getTotalParticles());
  switch (preset.rateKind) {
    case Preset::PerLife:
      system->setEmissionRate(total / preset.life);
      break;
    case Preset::PerDuration:
      system->setEmissionRate(total / preset.duration);
      break;
    case Preset::Fixed:
      system->setEmissionRate(preset.fixedRate);
      break;
  }
  system->setStartColor(preset.startColor);
  system->setStartColorVar(preset.startColorVar);
  system->setEndColor(preset.endColor);
  system->setEndColorVar(preset.endColorVar);
  if (preset.blendBeforeTexture) system->setBlendAdditive(preset.additive);
  // Without a decoded picture the texture is left as it was, and the preset still counts as
  // applied.
  if (GxTexture2D* texture = builtinTexture()) system->setTexture(texture);
  if (!preset.blendBeforeTexture) system->setBlendAdditive(preset.additive);
  return true;
}

template <typename T>
T* createPreset() {
  auto* system = new T();
  if (system->init()) return gxAutorelease(system);
  system->release();
  return nullptr;
}

}  // namespace

// init uses the table's particle count, while initWithTotalParticles accepts another. The && keeps
// the preset away from a system whose base setup failed.
#define GX_PARTICLE_PRESET_BODY(Name, preset)                                            \
  Name* Name::create() { return createPreset<Name>(); }                                  \
  bool Name::init() { return initWithTotalParticles(preset.count); }                     \
  bool Name::initWithTotalParticles(unsigned int n) {                                    \
    return GxParticleSystemQuad::initWithTotalParticles(n) && applyPreset(this, preset); \
  }

// A further effect needs its table above, a line here and a class declaring these three methods.
GX_PARTICLE_PRESET_BODY(GxParticleFire, kFire)
GX_PARTICLE_PRESET_BODY(GxParticleFireworks, kFireworks)
GX_PARTICLE_PRESET_BODY(GxParticleSun, kSun)
GX_PARTICLE_PRESET_BODY(GxParticleGalaxy, kGalaxy)
GX_PARTICLE_PRESET_BODY(GxParticleFlower, kFlower)
GX_PARTICLE_PRESET_BODY(GxParticleMeteor, kMeteor)
GX_PARTICLE_PRESET_BODY(GxParticleSpiral, kSpiral)
GX_PARTICLE_PRESET_BODY(GxParticleExplosion, kExplosion)
GX_PARTICLE_PRESET_BODY(GxParticleSmoke, kSmoke)
GX_PARTICLE_PRESET_BODY(GxParticleSnow, kSnow)
GX_PARTICLE_PRESET_BODY(GxParticleRain, kRain)

}  // namespace gx
