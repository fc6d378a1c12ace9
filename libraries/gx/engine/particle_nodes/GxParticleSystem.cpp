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

float clamp01(float value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

float real(GxDictionary* dictionary, const char* key) { return dictionary->valueForKey(key)->floatValue(); }

// Integers of the file, without atoi's overflow.
long long integer(GxDictionary* dictionary, const char* key) {
  const std::string& text = dictionary->valueForKey(key)->m_sString;
  return std::strtoll(text.c_str(), nullptr, 10);
}

unsigned int blendFactor(GxDictionary* dictionary, const char* key) {
  const long long value = integer(dictionary, key);
  return value < 0 || value > std::numeric_limits<unsigned int>::max() ? 0u : static_cast<unsigned int>(value);
}

}  // namespace

GxParticleSystem::GxParticleSystem() = default;

GxParticleSystem::~GxParticleSystem() {
  delete[] m_pParticles;
  GX_SAFE_RELEASE(m_pTexture);
}

GxParticleSystem* GxParticleSystem::create(const char* plistFile) {
  auto* system = new GxParticleSystem();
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
  if (!plistFile) plistFile = "";
  m_sPlistPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
  GxDictionary* dictionary = GxDictionary::createWithContentsOfFileRetained(m_sPlistPath.c_str());
  GX_ASSERT(dictionary != nullptr, "Particles: file not found");
  if (!dictionary) return false;
  const std::string name = plistFile;
  const size_t slash = name.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const bool result = initWithDictionary(dictionary, directory.c_str());
  dictionary->release();
  return result;
}

bool GxParticleSystem::initWithDictionary(GxDictionary* dictionary, const char* directory) {
  if (!dictionary) return false;
  const long long maxParticles = integer(dictionary, "maxParticles");
  const unsigned int total = maxParticles < 0                     ? 0u
                             : maxParticles > kGxParticleMaxCount ? kGxParticleMaxCount + 1
                                                                  : unsigned(maxParticles);
  if (!initWithTotalParticles(total)) return false;

  m_fAngle = real(dictionary, "angle");
  m_fAngleVar = real(dictionary, "angleVariance");
  m_fDuration = real(dictionary, "duration");
  m_tBlendFunc.src = blendFactor(dictionary, "blendFuncSource");
  m_tBlendFunc.dst = blendFactor(dictionary, "blendFuncDestination");

  m_tStartColor = gxc4f(real(dictionary, "startColorRed"), real(dictionary, "startColorGreen"),
                        real(dictionary, "startColorBlue"), real(dictionary, "startColorAlpha"));
  m_tStartColorVar = gxc4f(real(dictionary, "startColorVarianceRed"), real(dictionary, "startColorVarianceGreen"),
                           real(dictionary, "startColorVarianceBlue"), real(dictionary, "startColorVarianceAlpha"));
  m_tEndColor = gxc4f(real(dictionary, "finishColorRed"), real(dictionary, "finishColorGreen"),
                      real(dictionary, "finishColorBlue"), real(dictionary, "finishColorAlpha"));
  m_tEndColorVar = gxc4f(real(dictionary, "finishColorVarianceRed"), real(dictionary, "finishColorVarianceGreen"),
                         real(dictionary, "finishColorVarianceBlue"), real(dictionary, "finishColorVarianceAlpha"));

  m_fStartSize = real(dictionary, "startParticleSize");
  m_fStartSizeVar = real(dictionary, "startParticleSizeVariance");
  m_fEndSize = real(dictionary, "finishParticleSize");
  m_fEndSizeVar = real(dictionary, "finishParticleSizeVariance");

  setPosition(real(dictionary, "sourcePositionx"), real(dictionary, "sourcePositiony"));
  m_tPosVar = GxPoint(real(dictionary, "sourcePositionVariancex"), real(dictionary, "sourcePositionVariancey"));

  m_fStartSpin = real(dictionary, "rotationStart");
  m_fStartSpinVar = real(dictionary, "rotationStartVariance");
  m_fEndSpin = real(dictionary, "rotationEnd");
  m_fEndSpinVar = real(dictionary, "rotationEndVariance");

  const long long emitterType = integer(dictionary, "emitterType");
  if (emitterType == kGxParticleModeGravity) {
    m_nEmitterMode = kGxParticleModeGravity;
    m_tGravityMode.gravity = GxPoint(real(dictionary, "gravityx"), real(dictionary, "gravityy"));
    m_tGravityMode.speed = real(dictionary, "speed");
    m_tGravityMode.speedVar = real(dictionary, "speedVariance");
    m_tGravityMode.radialAccel = real(dictionary, "radialAcceleration");
    m_tGravityMode.radialAccelVar = real(dictionary, "radialAccelVariance");
    m_tGravityMode.tangentialAccel = real(dictionary, "tangentialAcceleration");
    m_tGravityMode.tangentialAccelVar = real(dictionary, "tangentialAccelVariance");
    m_tGravityMode.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
  } else if (emitterType == kGxParticleModeRadius) {
    m_nEmitterMode = kGxParticleModeRadius;
    m_tRadiusMode.startRadius = real(dictionary, "maxRadius");
    m_tRadiusMode.startRadiusVar = real(dictionary, "maxRadiusVariance");
    m_tRadiusMode.endRadius = real(dictionary, "minRadius");
    m_tRadiusMode.endRadiusVar = 0;
    m_tRadiusMode.rotatePerSecond = real(dictionary, "rotatePerSecond");
    m_tRadiusMode.rotatePerSecondVar = real(dictionary, "rotatePerSecondVariance");
  } else {
    GX_ASSERT(false, "Invalid emitterType in config file");
    return false;
  }

  m_fLife = real(dictionary, "particleLifespan");
  m_fLifeVar = real(dictionary, "particleLifespanVariance");
  m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

  m_bOpacityModifyRGB = false;
  return loadTexture(dictionary, directory ? directory : "");
}

std::string GxParticleSystem::textureFileName(const std::string& name, const std::string& directory) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return directory + name;
  if (!directory.empty() && name.compare(0, slash + 1, directory) != 0) return directory + name.substr(slash + 1);
  return name;
}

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
  delete[] decoded;
  GX_ASSERT(inflated != nullptr, "GxParticleSystem: error ungzipping textureImageData");
  if (!inflated) return false;
  imageBytes->assign(inflated, inflated + inflatedLength);
  delete[] inflated;
  return true;
}

bool GxParticleSystem::loadTexture(GxDictionary* dictionary, const std::string& directory) {
  const std::string name = textureFileName(dictionary->valueForKey("textureFileName")->m_sString, directory);
  if (!name.empty()) {
    GxFileUtils* files = GxFileUtils::sharedFileUtils();
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(name.c_str());
    files->setPopupNotify(notify);
    if (texture) setTexture(texture);
  }
  if (!m_pTexture) {
    const std::string& embedded = dictionary->valueForKey("textureImageData")->m_sString;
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
      image->release();
    }
  }
  GX_ASSERT(m_pTexture != nullptr, "GxParticleSystem: error loading the texture");
  return true;
}

bool GxParticleSystem::initWithTotalParticles(unsigned int n) {
  if (n > kGxParticleMaxCount) {
    engineLog("gx: Particle system: %u particles asked for, limited to %u", n, kGxParticleMaxCount);
    n = kGxParticleMaxCount;
  }
  m_uTotalParticles = n;
  delete[] m_pParticles;
  m_pParticles = new (std::nothrow) gxParticle[n]();
  if (!m_pParticles) {
    engineLog("Particle system: not enough memory");
    m_uTotalParticles = 0;
    m_uAllocatedCount = 0;
    return false;
  }
  m_uAllocatedCount = n;
  if (m_pBatchNode) {
    for (unsigned int i = 0; i < n; ++i) m_pParticles[i].atlasIndex = i;
  }
  m_uParticleCount = 0;
  m_bIsActive = true;
  m_tBlendFunc = kGxBlendFuncDefault;
  m_ePositionType = kGxPositionTypeFree;
  m_nEmitterMode = kGxParticleModeGravity;
  m_bAutoRemoveOnFinish = false;
  scheduleUpdateWithPriority(1);
  return true;
}

bool GxParticleSystem::addParticle() {
  if (isFull()) return false;
  initParticle(&m_pParticles[m_uParticleCount]);
  ++m_uParticleCount;
  return true;
}

void GxParticleSystem::initParticle(gxParticle* particle) {
  particle->lifeLeft = m_fLife + m_fLifeVar * randomMinus1To1();
  if (particle->lifeLeft < 0) particle->lifeLeft = 0;

  particle->position.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
  particle->position.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

  gxColor4F start;
  start.r = clamp01(m_tStartColor.r + m_tStartColorVar.r * randomMinus1To1());
  start.g = clamp01(m_tStartColor.g + m_tStartColorVar.g * randomMinus1To1());
  start.b = clamp01(m_tStartColor.b + m_tStartColorVar.b * randomMinus1To1());
  start.a = clamp01(m_tStartColor.a + m_tStartColorVar.a * randomMinus1To1());
  gxColor4F end;
  end.r = clamp01(m_tEndColor.r + m_tEndColorVar.r * randomMinus1To1());
  end.g = clamp01(m_tEndColor.g + m_tEndColorVar.g * randomMinus1To1());
  end.b = clamp01(m_tEndColor.b + m_tEndColorVar.b * randomMinus1To1());
  end.a = clamp01(m_tEndColor.a + m_tEndColorVar.a * randomMinus1To1());
  const float life = particle->lifeLeft;
  particle->color = start;
  particle->colorDelta =
      gxc4f((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

  float startSize = m_fStartSize + m_fStartSizeVar * randomMinus1To1();
  if (startSize < 0) startSize = 0;
  particle->size = startSize;
  if (m_fEndSize == kGxParticleStartSizeEqualToEndSize) {
    particle->sizeDelta = 0;
  } else {
    float endSize = m_fEndSize + m_fEndSizeVar * randomMinus1To1();
    if (endSize < 0) endSize = 0;
    particle->sizeDelta = (endSize - startSize) / life;
  }

  const float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
  const float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
  particle->spin = startSpin;
  particle->spinDelta = (endSpin - startSpin) / life;

  if (m_ePositionType == kGxPositionTypeFree) {
    particle->emitterPosition = convertToWorldSpace(GxPoint(0, 0));
  } else if (m_ePositionType == kGxPositionTypeRelative) {
    particle->emitterPosition = m_obPosition;
  }

  const float angle = (m_fAngle + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;

  if (m_nEmitterMode == kGxParticleModeGravity) {
    const float speed = m_tGravityMode.speed + m_tGravityMode.speedVar * randomMinus1To1();
    particle->velocity = GxPoint(std::cos(angle) * speed, std::sin(angle) * speed);
    particle->radialAccel = m_tGravityMode.radialAccel + m_tGravityMode.radialAccelVar * randomMinus1To1();
    particle->tangentialAccel = m_tGravityMode.tangentialAccel + m_tGravityMode.tangentialAccelVar * randomMinus1To1();
    if (m_tGravityMode.rotationIsDir) {
      particle->spin = -std::atan2(particle->velocity.y, particle->velocity.x) * kRadiansToDegrees;
    }
  } else {
    const float startRadius = m_tRadiusMode.startRadius + m_tRadiusMode.startRadiusVar * randomMinus1To1();
    const float endRadius = m_tRadiusMode.endRadius + m_tRadiusMode.endRadiusVar * randomMinus1To1();
    particle->radius = startRadius;
    particle->radiusDelta =
        m_tRadiusMode.endRadius == kGxParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
    particle->angle = angle;
    particle->angularSpeed =
        (m_tRadiusMode.rotatePerSecond + m_tRadiusMode.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
  }
}

void GxParticleSystem::stopSystem() {
  m_bIsActive = false;
  m_fElapsedTime = m_fDuration;
  m_fEmissionBacklog = 0;
}

void GxParticleSystem::resetSystem() {
  m_bIsActive = true;
  m_fElapsedTime = 0;
  for (m_uDrawIndex = 0; m_uDrawIndex < m_uParticleCount; ++m_uDrawIndex) m_pParticles[m_uDrawIndex].lifeLeft = 0;
}

void GxParticleSystem::update(float dt) {
  if (m_bIsActive && m_fEmissionRate != 0) {
    const float rate = 1.0f / m_fEmissionRate;
    if (m_uParticleCount < m_uTotalParticles) {
      m_fEmissionBacklog += dt;
      while (m_uParticleCount < m_uTotalParticles && m_fEmissionBacklog > rate) {
        addParticle();
        m_fEmissionBacklog -= rate;
      }
    }
    m_fElapsedTime += dt;
    if (m_fDuration != kGxParticleDurationInfinity && m_fDuration < m_fElapsedTime) stopSystem();
  }

  m_uDrawIndex = 0;
  GxPoint currentPosition;
  if (m_ePositionType == kGxPositionTypeFree) {
    currentPosition = convertToWorldSpace(GxPoint(0, 0));
  } else if (m_ePositionType == kGxPositionTypeRelative) {
    currentPosition = m_obPosition;
  }

  if (m_bVisible) {
    while (m_uDrawIndex < m_uParticleCount) {
      gxParticle* p = &m_pParticles[m_uDrawIndex];
      p->lifeLeft -= dt;
      if (p->lifeLeft > 0) {
        if (m_nEmitterMode == kGxParticleModeGravity) {
          GxPoint radial;
          if (p->position.x != 0 || p->position.y != 0) radial = gxpNormalize(p->position);
          GxPoint tangential(-radial.y * p->tangentialAccel, radial.x * p->tangentialAccel);
          radial = GxPoint(radial.x * p->radialAccel, radial.y * p->radialAccel);
          const GxPoint& gravity = m_tGravityMode.gravity;
          p->velocity.x += (radial.x + tangential.x + gravity.x) * dt;
          p->velocity.y += (radial.y + tangential.y + gravity.y) * dt;
          p->position.x += p->velocity.x * dt;
          p->position.y += p->velocity.y * dt;
        } else {
          p->angle += p->angularSpeed * dt;
          p->radius += p->radiusDelta * dt;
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
        if (m_ePositionType == kGxPositionTypeFree || m_ePositionType == kGxPositionTypeRelative) {
          drawAt = GxPoint(p->position.x - (currentPosition.x - p->emitterPosition.x),
                           p->position.y - (currentPosition.y - p->emitterPosition.y));
        }
        // The batch node draws in its own space.
        if (m_pBatchNode) drawAt = GxPoint(drawAt.x + m_obPosition.x, drawAt.y + m_obPosition.y);
        updateQuadWithParticle(p, drawAt);
        ++m_uDrawIndex;
      } else {
        // The last live particle takes the dead one's place; the same index is examined again.
        const unsigned int last = m_uParticleCount - 1;
        const unsigned int keptAtlasIndex = p->atlasIndex;
        if (m_uDrawIndex != last) m_pParticles[m_uDrawIndex] = m_pParticles[last];
        if (m_pBatchNode) {
          m_pBatchNode->disableParticle(m_uAtlasIndex + keptAtlasIndex);
          m_pParticles[last].atlasIndex = keptAtlasIndex;
        }
        --m_uParticleCount;
        if (m_uParticleCount == 0 && m_bAutoRemoveOnFinish) {
          unscheduleUpdate();
          // The parent may hold the last reference: nothing of this node is touched after it.
          if (m_pParent) m_pParent->removeChild(this, true);
          return;
        }
      }
    }
  }
  if (!m_pBatchNode) postStep();
}

void GxParticleSystem::setBatchNode(GxParticleBatchNode* batchNode) {
  if (batchNode == m_pBatchNode) return;
  m_pBatchNode = batchNode;
  if (!batchNode) return;
  for (unsigned int i = 0; i < m_uTotalParticles && i < m_uAllocatedCount; ++i) m_pParticles[i].atlasIndex = i;
}

void GxParticleSystem::setTotalParticles(unsigned int total) {
  GX_ASSERT(total <= m_uAllocatedCount, "Particle: resizing particle array only supported for quads");
  if (total > m_uAllocatedCount) return;
  m_uTotalParticles = total;
}

bool GxParticleSystem::isBlendAdditive() const {
  return m_tBlendFunc.src == kGxBlendFuncAdditive.src && m_tBlendFunc.dst == kGxBlendFuncAdditive.dst;
}

void GxParticleSystem::setBlendAdditive(bool additive) {
  if (additive) {
    m_tBlendFunc = kGxBlendFuncAdditive;
  } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
    m_tBlendFunc = {kGxBlendSrcAlpha, kGxBlendOneMinusSrcAlpha};
  } else {
    m_tBlendFunc = kGxBlendFuncDefault;
  }
}

void GxParticleSystem::setBlendFunc(const gxBlendFunc& blendFunc) {
  if (m_tBlendFunc.src == blendFunc.src && m_tBlendFunc.dst == blendFunc.dst) return;
  m_tBlendFunc = blendFunc;
  adjustBlendFuncForTexture();
}

void GxParticleSystem::setTexture(GxTexture2D* texture) {
  if (texture == m_pTexture) return;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_pTexture);
  m_pTexture = texture;
  adjustBlendFuncForTexture();
}

void GxParticleSystem::adjustBlendFuncForTexture() {
  GX_ASSERT(m_pBatchNode == nullptr, "Can't change blending functions when the particle is being batched");
  if (!m_pTexture) return;
  m_bOpacityModifyRGB = false;
  if (m_tBlendFunc.src == kGxBlendFuncDefault.src && m_tBlendFunc.dst == kGxBlendFuncDefault.dst) {
    if (m_pTexture->hasPremultipliedAlpha()) {
      m_bOpacityModifyRGB = true;
    } else {
      m_tBlendFunc = {kGxBlendSrcAlpha, kGxBlendOneMinusSrcAlpha};
    }
  }
}

#define GX_GRAVITY_MODE_ASSERT() GX_ASSERT(m_nEmitterMode == kGxParticleModeGravity, "Particle Mode should be Gravity")
#define GX_RADIUS_MODE_ASSERT() GX_ASSERT(m_nEmitterMode == kGxParticleModeRadius, "Particle Mode should be Radius")

const GxPoint& GxParticleSystem::getGravity() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.gravity;
}
void GxParticleSystem::setGravity(const GxPoint& gravity) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.gravity = gravity;
}
float GxParticleSystem::getSpeed() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.speed;
}
void GxParticleSystem::setSpeed(float speed) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.speed = speed;
}
float GxParticleSystem::getSpeedVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.speedVar;
}
void GxParticleSystem::setSpeedVar(float speedVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.speedVar = speedVar;
}
float GxParticleSystem::getTangentialAccel() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.tangentialAccel;
}
void GxParticleSystem::setTangentialAccel(float accel) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.tangentialAccel = accel;
}
float GxParticleSystem::getTangentialAccelVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.tangentialAccelVar;
}
void GxParticleSystem::setTangentialAccelVar(float accelVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.tangentialAccelVar = accelVar;
}
float GxParticleSystem::getRadialAccel() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.radialAccel;
}
void GxParticleSystem::setRadialAccel(float accel) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.radialAccel = accel;
}
float GxParticleSystem::getRadialAccelVar() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.radialAccelVar;
}
void GxParticleSystem::setRadialAccelVar(float accelVar) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.radialAccelVar = accelVar;
}
bool GxParticleSystem::getRotationIsDir() {
  GX_GRAVITY_MODE_ASSERT();
  return m_tGravityMode.rotationIsDir;
}
void GxParticleSystem::setRotationIsDir(bool rotationIsDir) {
  GX_GRAVITY_MODE_ASSERT();
  m_tGravityMode.rotationIsDir = rotationIsDir;
}

float GxParticleSystem::getStartRadius() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.startRadius;
}
void GxParticleSystem::setStartRadius(float radius) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.startRadius = radius;
}
float GxParticleSystem::getStartRadiusVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.startRadiusVar;
}
void GxParticleSystem::setStartRadiusVar(float radiusVar) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.startRadiusVar = radiusVar;
}
float GxParticleSystem::getEndRadius() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.endRadius;
}
void GxParticleSystem::setEndRadius(float radius) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.endRadius = radius;
}
float GxParticleSystem::getEndRadiusVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.endRadiusVar;
}
void GxParticleSystem::setEndRadiusVar(float radiusVar) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.endRadiusVar = radiusVar;
}
float GxParticleSystem::getRotatePerSecond() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.rotatePerSecond;
}
void GxParticleSystem::setRotatePerSecond(float degrees) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.rotatePerSecond = degrees;
}
float GxParticleSystem::getRotatePerSecondVar() {
  GX_RADIUS_MODE_ASSERT();
  return m_tRadiusMode.rotatePerSecondVar;
}
void GxParticleSystem::setRotatePerSecondVar(float degrees) {
  GX_RADIUS_MODE_ASSERT();
  m_tRadiusMode.rotatePerSecondVar = degrees;
}

}  // namespace gx
