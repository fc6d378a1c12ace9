/*
 * Emits, ages, moves and retires particles for an emitter node, and loads emitter settings and
 * textures from property lists. Initialisation allocates one fixed array, whose first
 * m_particleCount records are the live particles. Each update turns elapsed time into new
 * particles, then walks the live records, moving each survivor and passing it to the
 * updateQuadWithParticle hook, and filling the place of each dead one from the end. Emission
 * copies randomised settings and per-second deltas into the record, so later changes to most
 * settings reach new particles only. Allocation must come before other settings, because it resets
 * the blend function, position type and emitter mode.
 */
#include "particle_nodes/GxParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "base/GxString.h"
#include "files/GxBase64.h"
#include "files/GxFileUtils.h"
#include "files/GxZipUtils.h"
#include "images/GxImage.h"
#include "particle_nodes/GxParticleBatchNode.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// A fresh signed random value in [-1, 1] from the C library's shared generator.
float randomMinus1To1() { return 2.0f * static_cast<float>(std::rand()) * 4.656613e-10f - 1.0f; }

// NaN fails both comparisons and is returned unchanged.
float clamp01(float value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

float real(GxDictionary* dictionary, const char* key) { return dictionary->valueForKey(key)->floatValue(); }

// Integers of the file, without atoi's overflow.
long long integer(GxDictionary* dictionary, const char* key) {
  const std::string& text = dictionary->valueForKey(key)->m_string;
  // Text without a leading number gives 0, and numbers too large for long long stop at its limits,
  // so callers can still range-check the result.
  return std::strtoll(text.c_str(), nullptr, 10);
}

unsigned int blendFactor(GxDictionary* dictionary, const char* key) {
  const long long value = integer(dictionary, key);
  // Out-of-range values become 0 instead of wrapping: -1 would otherwise turn into 4294967295.
  return value < 0 || value > std::numeric_limits<unsigned int>::max() ? 0u : static_cast<unsigned int>(value);
}

}  // namespace

GxParticleSystem::GxParticleSystem() = default;

GxParticleSystem::~GxParticleSystem() {
  delete[] m_particles;
  GX_SAFE_RELEASE(m_texture);
}

GxParticleSystem* GxParticleSystem::create(const char* plistFile) {
  auto* system = new GxParticleSystem();
  // The reference from new is either handed to the autorelease pool or dropped below, so a failed
  // load leaves nothing behind.
  if (system->initWithFile(plistFile)) return gxAutorelease(system);
  system->release();
  return nullptr;
}

GxParticleSystem* GxParticleSystem::create() {
  auto* system = new GxParticleSystem();
  if (system->init()) return gxAutorelease(system);
  system->release();
  return nullptr;
}

bool GxParticleSystem::init() { return initWithTotalParticles(kGxParticleDefaultCount); }

bool GxParticleSystem::initWithFile(const char* plistFile) {
  // A null name is treated as an empty one, since std::string below cannot be built from null.
  if (!plistFile) plistFile = "";
  m_plistPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
  GxDictionary* dictionary = GxDictionary::createWithContentsOfFileRetained(m_plistPath.c_str());
  GX_ASSERT(dictionary != nullptr, "Particles: file not found");
  if (!dictionary) return false;
  const std::string name = plistFile;
  const size_t slash = name.rfind('/');
  // The directory keeps its slash: "fx/fire.plist" gives "fx/", while "fire.plist" gives an empty
  // string. It comes from the name as passed in, not from the resolved path.
  const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const bool result = initWithDictionary(dictionary, directory.c_str());
  // The dictionary was created retained, so this reference is released whether or not the settings
  // were accepted.
  dictionary->release();
  return result;
}

bool GxParticleSystem::initWithDictionary(GxDictionary* dictionary, const char* directory) {
  if (!dictionary) return false;
  const long long maxParticles = integer(dictionary, "maxParticles");
  // The range is checked before narrowing, so a huge count cannot wrap to a small one. For example
  // -5 gives 0, and 20000 gives 16385, one over the limit, which makes initWithTotalParticles log
  // the excess and cut it to 16384.
  const unsigned int total = maxParticles < 0                     ? 0u
                             : maxParticles > kGxParticleMaxCount ? kGxParticleMaxCount + 1
                                                                  : unsigned(maxParticles);
  // This has to run before the fields are read, because it resets the blend function and emitter
  // mode that the list then overrides.
  if (!initWithTotalParticles(total)) return false;

  m_angle = real(dictionary, "angle");
  m_angleVar = real(dictionary, "angleVariance");
  m_duration = real(dictionary, "duration");
  // The factors are stored directly instead of through setBlendFunc; they are fitted to the
  // texture's alpha when loadTexture sets one.
  m_blendFunc.src = blendFactor(dictionary, "blendFuncSource");
  m_blendFunc.dst = blendFactor(dictionary, "blendFuncDestination");

  m_startColor = gxc4f(real(dictionary, "startColorRed"), real(dictionary, "startColorGreen"),
                        real(dictionary, "startColorBlue"), real(dictionary, "startColorAlpha"));
  m_startColorVar = gxc4f(real(dictionary, "startColorVarianceRed"), real(dictionary, "startColorVarianceGreen"),
                           real(dictionary, "startColorVarianceBlue"), real(dictionary, "startColorVarianceAlpha"));
  m_endColor = gxc4f(real(dictionary, "finishColorRed"), real(dictionary, "finishColorGreen"),
                      real(dictionary, "finishColorBlue"), real(dictionary, "finishColorAlpha"));
  m_endColorVar = gxc4f(real(dictionary, "finishColorVarianceRed"), real(dictionary, "finishColorVarianceGreen"),
                         real(dictionary, "finishColorVarianceBlue"), real(dictionary, "finishColorVarianceAlpha"));

  m_startSize = real(dictionary, "startParticleSize");
  m_startSizeVar = real(dictionary, "startParticleSizeVariance");
  m_endSize = real(dictionary, "finishParticleSize");
  m_endSizeVar = real(dictionary, "finishParticleSizeVariance");

  // The list's source position moves the node itself; m_sourcePosition, the emission offset inside
  // the node, is not changed here.
  setPosition(real(dictionary, "sourcePositionx"), real(dictionary, "sourcePositiony"));
  m_posVar = GxPoint(real(dictionary, "sourcePositionVariancex"), real(dictionary, "sourcePositionVariancey"));

  m_startSpin = real(dictionary, "rotationStart");
  m_startSpinVar = real(dictionary, "rotationStartVariance");
  m_endSpin = real(dictionary, "rotationEnd");
  m_endSpinVar = real(dictionary, "rotationEndVariance");

  const long long emitterType = integer(dictionary, "emitterType");
  if (emitterType == kGxParticleModeGravity) {
    m_emitterMode = kGxParticleModeGravity;
    m_gravityMode.gravity = GxPoint(real(dictionary, "gravityx"), real(dictionary, "gravityy"));
    m_gravityMode.speed = real(dictionary, "speed");
    m_gravityMode.speedVar = real(dictionary, "speedVariance");
    m_gravityMode.radialAccel = real(dictionary, "radialAcceleration");
    m_gravityMode.radialAccelVar = real(dictionary, "radialAccelVariance");
    m_gravityMode.tangentialAccel = real(dictionary, "tangentialAcceleration");
    m_gravityMode.tangentialAccelVar = real(dictionary, "tangentialAccelVariance");
    m_gravityMode.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
  } else if (emitterType == kGxParticleModeRadius) {
    m_emitterMode = kGxParticleModeRadius;
    // The list's maximum radius is where particles start and its minimum is where they end, so
    // they usually travel inwards.
    m_radiusMode.startRadius = real(dictionary, "maxRadius");
    m_radiusMode.startRadiusVar = real(dictionary, "maxRadiusVariance");
    m_radiusMode.endRadius = real(dictionary, "minRadius");
    m_radiusMode.endRadiusVar = 0;
    m_radiusMode.rotatePerSecond = real(dictionary, "rotatePerSecond");
    m_radiusMode.rotatePerSecondVar = real(dictionary, "rotatePerSecondVariance");
  } else {
    GX_ASSERT(false, "Invalid emitterType in config file");
    // Particles are already allocated and the update scheduled at this point; create discards the
    // whole object on failure.
    return false;
  }

  m_life = real(dictionary, "particleLifespan");
  m_lifeVar = real(dictionary, "particleLifespanVariance");
  // At this rate a system fills in about one lifespan and then replaces particles as they die: 200
  // particles living 4 seconds give 50 per second.
  m_emissionRate = static_cast<float>(m_totalParticles) / m_life;

  m_opacityModifyRGB = false;
  return loadTexture(dictionary, directory ? directory : "");
}

// With directory "fx/", both "a.png" and "art/a.png" become "fx/a.png", while "fx/a.png" is kept.
// With an empty directory the name is returned unchanged.
std::string GxParticleSystem::textureFileName(const std::string& name, const std::string& directory) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return directory + name;
  if (!directory.empty() && name.compare(0, slash + 1, directory) != 0) return directory + name.substr(slash + 1);
  return name;
}

// Works in two stages, base64 to compressed bytes and then to image bytes. Each stage hands back a
// new[] buffer that is owned here, and the output is left empty on failure.
bool GxParticleSystem::decodeTextureImageData(const std::string& text, std::vector<unsigned char>* imageBytes) {
  imageBytes->clear();
  unsigned char* decoded = nullptr;
  const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size()), &decoded);
  GX_ASSERT(decoded != nullptr, "GxParticleSystem: error decoding textureImageData");
  if (!decoded) return false;
  unsigned char* inflated = nullptr;
  const unsigned int inflatedLength =
      ZipUtils::inflateMemory(decoded, static_cast<unsigned int>(decodedLength), &inflated);
  // Freed before the inflate result is checked, so the failing path does not leak it.
  delete[] decoded;
  GX_ASSERT(inflated != nullptr, "GxParticleSystem: error ungzipping textureImageData");
  if (!inflated) return false;
  imageBytes->assign(inflated, inflated + inflatedLength);
  delete[] inflated;
  return true;
}

bool GxParticleSystem::loadTexture(GxDictionary* dictionary, const std::string& directory) {
  const std::string name = textureFileName(dictionary->valueForKey("textureFileName")->m_string, directory);
  if (!name.empty()) {
    GxFileUtils* files = GxFileUtils::sharedFileUtils();
    // Missing-file popups are silenced during the lookup, because embedded data may still supply
    // the image. The previous setting is put back afterwards.
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(name.c_str());
    files->setPopupNotify(notify);
    if (texture) setTexture(texture);
  }
  // Embedded data is only a fallback. The test is on the member, so a texture set earlier also
  // keeps the data from being decoded.
  if (!m_texture) {
    const std::string& embedded = dictionary->valueForKey("textureImageData")->m_string;
    if (!embedded.empty()) {
      std::vector<unsigned char> imageBytes;
      if (!decodeTextureImageData(embedded, &imageBytes)) return false;
      auto* image = new GxImage();
      const bool decoded = image->initWithImageData(imageBytes.data(), static_cast<long>(imageBytes.size()));
      GX_ASSERT(decoded, "GxParticleSystem: error init image with Data");
      if (!decoded) {
        image->release();
        return false;
      }
      setTexture(GxTextureCache::sharedTextureCache()->addUIImage(image, name.c_str()));
      // Drops only the reference taken by new above.
      image->release();
    }
  }
  GX_ASSERT(m_texture != nullptr, "GxParticleSystem: error loading the texture");
  // Having no texture at all trips the assertion but still counts as success; false is kept for
  // embedded data that cannot be decoded.
  return true;
}

// Can be called again: the old array is freed and the live count returns to zero. Settings such as
// life, size and colour are not touched.
bool GxParticleSystem::initWithTotalParticles(unsigned int n) {
  if (n > kGxParticleMaxCount) {
    engineLog("gx: Particle system: %u particles asked for, limited to %u", n, kGxParticleMaxCount);
    n = kGxParticleMaxCount;
  }
  m_totalParticles = n;
  delete[] m_particles;
  // The nothrow form makes the null check below meaningful, and the trailing parentheses zero
  // every record.
  m_particles = new (std::nothrow) gxParticle[n]();
  if (!m_particles) {
    engineLog("Particle system: not enough memory");
    m_totalParticles = 0;
    m_allocatedCount = 0;
    return false;
  }
  m_allocatedCount = n;
  if (m_batchNode) {
    // Fresh records all have atlasIndex 0, so a batched system must be numbered again to give each
    // record its own quad.
    for (unsigned int i = 0; i < n; ++i) m_particles[i].atlasIndex = i;
  }
  m_particleCount = 0;
  m_isActive = true;
  m_blendFunc = kGxBlendFuncDefault;
  m_positionType = kGxPositionTypeFree;
  m_emitterMode = kGxParticleModeGravity;
  m_autoRemoveOnFinish = false;
  scheduleUpdateWithPriority(1);
  return true;
}

// Live records stay packed at the front, so the new particle goes in the slot just past the last
// live one.
bool GxParticleSystem::addParticle() {
  if (isFull()) return false;
  initParticle(&m_particles[m_particleCount]);
  ++m_particleCount;
  return true;
}

// Each varied setting is its base plus variance times a random value in [-1, 1]: life 3 with
// variance 1 falls between 2 and 4. Life is drawn first because the colour, size, spin and radius
// deltas are divided by it.
void GxParticleSystem::initParticle(gxParticle* particle) {
  particle->lifeLeft = m_life + m_lifeVar * randomMinus1To1();
  if (particle->lifeLeft < 0) particle->lifeLeft = 0;

  particle->position.x = m_sourcePosition.x + m_posVar.x * randomMinus1To1();
  particle->position.y = m_sourcePosition.y + m_posVar.y * randomMinus1To1();

  gxColor4F start;
  start.r = clamp01(m_startColor.r + m_startColorVar.r * randomMinus1To1());
  start.g = clamp01(m_startColor.g + m_startColorVar.g * randomMinus1To1());
  start.b = clamp01(m_startColor.b + m_startColorVar.b * randomMinus1To1());
  start.a = clamp01(m_startColor.a + m_startColorVar.a * randomMinus1To1());
  gxColor4F end;
  end.r = clamp01(m_endColor.r + m_endColorVar.r * randomMinus1To1());
  end.g = clamp01(m_endColor.g + m_endColorVar.g * randomMinus1To1());
  end.b = clamp01(m_endColor.b + m_endColorVar.b * randomMinus1To1());
  end.a = clamp01(m_endColor.a + m_endColorVar.a * randomMinus1To1());
  const float life = particle->lifeLeft;
  particle->color = start;
  // Change per second that reaches the end colour as life runs out: red from 1 to 0 over 2 seconds
  // gives -0.5. A zero life gives non-finite deltas, but update retires such a particle before
  // applying them, provided dt is not negative.
  particle->colorDelta =
      gxc4f((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

  float startSize = m_startSize + m_startSizeVar * randomMinus1To1();
  if (startSize < 0) startSize = 0;
  particle->size = startSize;
  // The marker value -1 means constant size; the end-size variance is then ignored.
  if (m_endSize == kGxParticleStartSizeEqualToEndSize) {
    particle->sizeDelta = 0;
  } else {
    float endSize = m_endSize + m_endSizeVar * randomMinus1To1();
    if (endSize < 0) endSize = 0;
    particle->sizeDelta = (endSize - startSize) / life;
  }

  const float startSpin = m_startSpin + m_startSpinVar * randomMinus1To1();
  const float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
  particle->spin = startSpin;
  particle->spinDelta = (endSpin - startSpin) / life;

  // Grouped particles leave emitterPosition unset, and update does not read it for them.
  if (m_positionType == kGxPositionTypeFree) {
    particle->emitterPosition = convertToWorldSpace(GxPoint(0, 0));
  } else if (m_positionType == kGxPositionTypeRelative) {
    particle->emitterPosition = m_position;
  }

  const float angle = (m_angle + m_angleVar * randomMinus1To1()) * kDegreesToRadians;

  if (m_emitterMode == kGxParticleModeGravity) {
    const float speed = m_gravityMode.speed + m_gravityMode.speedVar * randomMinus1To1();
    particle->velocity = GxPoint(std::cos(angle) * speed, std::sin(angle) * speed);
    particle->radialAccel = m_gravityMode.radialAccel + m_gravityMode.radialAccelVar * randomMinus1To1();
    particle->tangentialAccel = m_gravityMode.tangentialAccel + m_gravityMode.tangentialAccelVar * randomMinus1To1();
    if (m_gravityMode.rotationIsDir) {
      // Replaces the start spin with the negated heading: velocity (0, 5) gives -90 degrees. This
      // happens only at emission, so later turns of the velocity do not alter it, and spinDelta
      // still applies.
      particle->spin = -std::atan2(particle->velocity.y, particle->velocity.x) * kRadiansToDegrees;
    }
  } else {
    const float startRadius = m_radiusMode.startRadius + m_radiusMode.startRadiusVar * randomMinus1To1();
    const float endRadius = m_radiusMode.endRadius + m_radiusMode.endRadiusVar * randomMinus1To1();
    particle->radius = startRadius;
    // The marker is compared with the base end radius, before variance, and keeps the radius
    // constant.
    particle->radiusDelta =
        m_radiusMode.endRadius == kGxParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
    particle->angle = angle;
    particle->angularSpeed =
        (m_radiusMode.rotatePerSecond + m_radiusMode.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
  }
}

// Clearing the backlog keeps unused emission time from producing extra particles after a restart.
void GxParticleSystem::stopSystem() {
  m_isActive = false;
  m_elapsedTime = m_duration;
  m_emissionBacklog = 0;
}

void GxParticleSystem::resetSystem() {
  m_isActive = true;
  m_elapsedTime = 0;
  // Lives are zeroed instead of the count, so update removes each particle along its normal path,
  // which also disables batched quads.
  for (m_drawIndex = 0; m_drawIndex < m_particleCount; ++m_drawIndex) m_particles[m_drawIndex].lifeLeft = 0;
}

void GxParticleSystem::update(float dt) {
  if (m_isActive && m_emissionRate != 0) {
    // Despite its name this is seconds per particle. At 50 particles per second it is 0.02, so a
    // backlog of 0.05 emits two and carries about 0.01 over to the next update.
    const float rate = 1.0f / m_emissionRate;
    if (m_particleCount < m_totalParticles) {
      // Time is added only while there is room, so a full system does not save up a growing burst.
      m_emissionBacklog += dt;
      while (m_particleCount < m_totalParticles && m_emissionBacklog > rate) {
        addParticle();
        m_emissionBacklog -= rate;
      }
    }
    m_elapsedTime += dt;
    // A duration of -1 runs until stopSystem is called; a duration of 0 ends with the first update
    // whose dt is above zero.
    if (m_duration != kGxParticleDurationInfinity && m_duration < m_elapsedTime) stopSystem();
  }

  m_drawIndex = 0;
  GxPoint currentPosition;
  if (m_positionType == kGxPositionTypeFree) {
    currentPosition = convertToWorldSpace(GxPoint(0, 0));
  } else if (m_positionType == kGxPositionTypeRelative) {
    currentPosition = m_position;
  }

  // While invisible, particles are neither aged nor moved, though emission and elapsed time above
  // go on.
  if (m_visible) {
    while (m_drawIndex < m_particleCount) {
      gxParticle* p = &m_particles[m_drawIndex];
      p->lifeLeft -= dt;
      if (p->lifeLeft > 0) {
        if (m_emitterMode == kGxParticleModeGravity) {
          GxPoint radial;
          // The origin is skipped because a zero vector has no direction to normalise.
          if (p->position.x != 0 || p->position.y != 0) radial = gxpNormalize(p->position);
          // The outward direction turned a quarter turn counter-clockwise: (1, 0) gives (0,
          // accel). It must be computed before radial is scaled on the next statement.
          GxPoint tangential(-radial.y * p->tangentialAccel, radial.x * p->tangentialAccel);
          radial = GxPoint(radial.x * p->radialAccel, radial.y * p->radialAccel);
          const GxPoint& gravity = m_gravityMode.gravity;
          p->velocity.x += (radial.x + tangential.x + gravity.x) * dt;
          p->velocity.y += (radial.y + tangential.y + gravity.y) * dt;
          // Uses the velocity just updated: from rest, gravity -10 and dt 0.1 give velocity -1 and
          // a move of -0.1.
          p->position.x += p->velocity.x * dt;
          p->position.y += p->velocity.y * dt;
        } else {
          p->angle += p->angularSpeed * dt;
          p->radius += p->radiusDelta * dt;
          // Position is rebuilt from angle and radius, replacing the one set at emission. Angle 0
          // with radius 10 gives (-10, 0).
          p->position = GxPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
        }
        p->color.r += p->colorDelta.r * dt;
        p->color.g += p->colorDelta.g * dt;
        p->color.b += p->colorDelta.b * dt;
        p->color.a += p->colorDelta.a * dt;
        p->size += p->sizeDelta * dt;
        if (p->size < 0) p->size = 0;
        p->spin += p->spinDelta * dt;

        GxPoint drawAt = p->position;
        if (m_positionType == kGxPositionTypeFree || m_positionType == kGxPositionTypeRelative) {
          // Subtracts the emitter's movement since emission so the particle stays behind. Emitted
          // at offset 5 with the emitter at 100, it is drawn at -25 once the emitter reaches 130,
          // which is still 105 overall.
          drawAt = GxPoint(p->position.x - (currentPosition.x - p->emitterPosition.x),
                           p->position.y - (currentPosition.y - p->emitterPosition.y));
        }
        // The batch node draws in its own space.
        if (m_batchNode) drawAt = GxPoint(drawAt.x + m_position.x, drawAt.y + m_position.y);
        updateQuadWithParticle(p, drawAt);
        ++m_drawIndex;
      } else {
        // The last live particle takes the dead one's place; the same index is examined again.
        const unsigned int last = m_particleCount - 1;
        // Saved before the copy overwrites it. The dead particle's quad number moves to the
        // vacated slot, so numbers stay distinct: if record 1 dies and record 4 is last, record 1
        // takes quad 4 and slot 4 keeps quad 1 for reuse.
        const unsigned int keptAtlasIndex = p->atlasIndex;
        if (m_drawIndex != last) m_particles[m_drawIndex] = m_particles[last];
        if (m_batchNode) {
          m_batchNode->disableParticle(m_atlasIndex + keptAtlasIndex);
          m_particles[last].atlasIndex = keptAtlasIndex;
        }
        --m_particleCount;
        if (m_particleCount == 0 && m_autoRemoveOnFinish) {
          unscheduleUpdate();
          // The parent may hold the last reference: nothing of this node is touched after it.
          if (m_parent) m_parent->removeChild(this, true);
          return;
        }
      }
    }
  }
  if (!m_batchNode) postStep();
}

void GxParticleSystem::setBatchNode(GxParticleBatchNode* batchNode) {
  if (batchNode == m_batchNode) return;
  m_batchNode = batchNode;
  if (!batchNode) return;
  // Renumbering happens only when a different, non-null node is set; detaching leaves the numbers
  // alone. The second bound keeps the writes inside the array.
  for (unsigned int i = 0; i < m_totalParticles && i < m_allocatedCount; ++i) m_particles[i].atlasIndex = i;
}

// The array is not reallocated, so with 100 allocated the total can go to 40 and back to 100. Live
// particles above a lowered total are not cut off; update just emits none until the count falls
// below it.
void GxParticleSystem::setTotalParticles(unsigned int total) {
  GX_ASSERT(total <= m_allocatedCount, "Particle: resizing particle array only supported for quads");
  if (total > m_allocatedCount) return;
  m_totalParticles = total;
}

bool GxParticleSystem::isBlendAdditive() const {
  return m_blendFunc.src == kGxBlendFuncAdditive.src && m_blendFunc.dst == kGxBlendFuncAdditive.dst;
}

void GxParticleSystem::setBlendAdditive(bool additive) {
  if (additive) {
    m_blendFunc = kGxBlendFuncAdditive;
  } else if (m_texture && !m_texture->hasPremultipliedAlpha()) {
    // Without premultiplied alpha the source must be multiplied by its alpha while blending; with
    // no texture, the premultiplied default below is used.
    m_blendFunc = {kGxBlendSrcAlpha, kGxBlendOneMinusSrcAlpha};
  } else {
    m_blendFunc = kGxBlendFuncDefault;
  }
}

void GxParticleSystem::setBlendFunc(const gxBlendFunc& blendFunc) {
  if (m_blendFunc.src == blendFunc.src && m_blendFunc.dst == blendFunc.dst) return;
  m_blendFunc = blendFunc;
  // The requested pair may be replaced: the default pair on a texture without premultiplied alpha
  // ends up as source alpha and one minus source alpha.
  adjustBlendFuncForTexture();
}

void GxParticleSystem::setTexture(GxTexture2D* texture) {
  if (texture == m_texture) return;
  // The new texture is retained before the old one is released, in case the old one was keeping it
  // alive. Null clears the texture.
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
  adjustBlendFuncForTexture();
}

void GxParticleSystem::adjustBlendFuncForTexture() {
  GX_ASSERT(m_batchNode == nullptr, "Can't change blending functions when the particle is being batched");
  if (!m_texture) return;
  m_opacityModifyRGB = false;
  // Only the default pair is adapted to the texture; any other pair is taken as a deliberate
  // choice and kept, with the opacity flag off.
  if (m_blendFunc.src == kGxBlendFuncDefault.src && m_blendFunc.dst == kGxBlendFuncDefault.dst) {
    if (m_texture->hasPremultipliedAlpha()) {
      // A source factor of one does not apply alpha to the colour, so fading has to scale the RGB
      // values as well.
      m_opacityModifyRGB = true;
    } else {
      m_blendFunc = {kGxBlendSrcAlpha, kGxBlendOneMinusSrcAlpha};
    }
  }
}

// The two modes keep their settings in separate structs, so switching mode does not lose the other
// mode's values.
#define GX_GRAVITY_MODE_ASSERT() GX_ASSERT(m_emitterMode == kGxParticleModeGravity, "Particle Mode should be Gravity")
#define GX_RADIUS_MODE_ASSERT() GX_ASSERT(m_emitterMode == kGxParticleModeRadius, "Particle Mode should be Radius")

const GxPoint& GxParticleSystem::getGravity() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.gravity;
}
// Update reads gravity directly, so a change also bends the paths of live particles, unlike speed
// and the accelerations, which are copied at emission.
void GxParticleSystem::setGravity(const GxPoint& gravity) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.gravity = gravity;
}
float GxParticleSystem::getSpeed() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.speed;
}
void GxParticleSystem::setSpeed(float speed) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.speed = speed;
}
float GxParticleSystem::getSpeedVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.speedVar;
}
void GxParticleSystem::setSpeedVar(float speedVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.speedVar = speedVar;
}
float GxParticleSystem::getTangentialAccel() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.tangentialAccel;
}
// Positive values push counter-clockwise around the emission origin, negative ones clockwise.
void GxParticleSystem::setTangentialAccel(float accel) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.tangentialAccel = accel;
}
float GxParticleSystem::getTangentialAccelVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.tangentialAccelVar;
}
void GxParticleSystem::setTangentialAccelVar(float accelVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.tangentialAccelVar = accelVar;
}
float GxParticleSystem::getRadialAccel() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.radialAccel;
}
// Positive values push away from the emission origin, negative ones pull towards it.
void GxParticleSystem::setRadialAccel(float accel) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.radialAccel = accel;
}
float GxParticleSystem::getRadialAccelVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.radialAccelVar;
}
void GxParticleSystem::setRadialAccelVar(float accelVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.radialAccelVar = accelVar;
}
bool GxParticleSystem::getRotationIsDir() {
  GX_GRAVITY_MODE_ASSERT();
  return m_gravityMode.rotationIsDir;
}
void GxParticleSystem::setRotationIsDir(bool rotationIsDir) {
  GX_GRAVITY_MODE_ASSERT();
  m_gravityMode.rotationIsDir = rotationIsDir;
}

float GxParticleSystem::getStartRadius() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.startRadius;
}
void GxParticleSystem::setStartRadius(float radius) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.startRadius = radius;
}
float GxParticleSystem::getStartRadiusVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.startRadiusVar;
}
void GxParticleSystem::setStartRadiusVar(float radiusVar) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.startRadiusVar = radiusVar;
}
float GxParticleSystem::getEndRadius() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.endRadius;
}
// Setting -1 keeps each particle at its start radius and makes the end-radius variance irrelevant.
void GxParticleSystem::setEndRadius(float radius) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.endRadius = radius;
}
float GxParticleSystem::getEndRadiusVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.endRadiusVar;
}
void GxParticleSystem::setEndRadiusVar(float radiusVar) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.endRadiusVar = radiusVar;
}
float GxParticleSystem::getRotatePerSecond() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.rotatePerSecond;
}
// Kept in degrees and converted to radians at emission; 360 is one full turn per second.
void GxParticleSystem::setRotatePerSecond(float degrees) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.rotatePerSecond = degrees;
}
float GxParticleSystem::getRotatePerSecondVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_radiusMode.rotatePerSecondVar;
}
// A variance larger than the base lets some particles turn the other way: 90 with variance 180
// spans -90 to 270.
void GxParticleSystem::setRotatePerSecondVar(float degrees) {
  GX_RADIUS_MODE_ASSERT();
  m_radiusMode.rotatePerSecondVar = degrees;
}

}  // namespace gx
