#ifndef GX_PARTICLE_NODES_GXPARTICLESYSTEM_H
#define GX_PARTICLE_NODES_GXPARTICLESYSTEM_H

#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxTypes.h"
#include "nodes/GxNode.h"

namespace gx {

class GxDictionary;
class GxParticleBatchNode;
class GxTexture2D;

enum {
  kGxParticleModeGravity = 0,
  kGxParticleModeRadius = 1,
};

/// Where particles live once emitted.
enum {
  kGxPositionTypeFree = 0,      ///< world space
  kGxPositionTypeRelative = 1,  ///< the parent's space
  kGxPositionTypeGrouped = 2,   ///< move with the emitter
};

constexpr float kGxParticleDurationInfinity = -1;
constexpr float kGxParticleStartSizeEqualToEndSize = -1;
constexpr float kGxParticleStartRadiusEqualToEndRadius = -1;
constexpr unsigned int kGxParticleDefaultCount = 150;
/// Quads are drawn with 16-bit indices, four vertices each.
constexpr unsigned int kGxParticleMaxCount = 16384;

constexpr unsigned int kGxBlendOne = 1;                    // GL_ONE
constexpr unsigned int kGxBlendSrcAlpha = 0x0302;          // GL_SRC_ALPHA
constexpr unsigned int kGxBlendOneMinusSrcAlpha = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
/// For textures with premultiplied alpha.
constexpr gxBlendFunc kGxBlendFuncDefault = {kGxBlendOne, kGxBlendOneMinusSrcAlpha};
constexpr gxBlendFunc kGxBlendFuncAdditive = {kGxBlendSrcAlpha, kGxBlendOne};

/// One particle; the gravity-mode and the radius-mode fields are both kept.
struct gxParticle {
  GxPoint position;         ///< relative to where the emitter's origin was at emission
  GxPoint emitterPosition;  ///< where the emitter was at emission
  gxColor4F color;
  gxColor4F colorDelta;  ///< per second
  float size;
  float sizeDelta;
  float spin;  ///< degrees
  float spinDelta;
  float lifeLeft;  ///< seconds
  unsigned int atlasIndex;
  // gravity mode
  GxPoint velocity;  ///< points per second
  float radialAccel;
  float tangentialAccel;
  // radius mode
  float angle;         ///< radians
  float angularSpeed;  ///< radians per second
  float radius;
  float radiusDelta;
};

/// A particle emitter node: emits, ages and moves particles; drawing is left to subclasses.
class GxParticleSystem : public GxNode {
 public:
  GxParticleSystem();
  ~GxParticleSystem() override;

  /// From a property-list file; null when it cannot be loaded.
  static GxParticleSystem* create(const char* plistFile);
  /// With the default particle count.
  static GxParticleSystem* create();

  bool init() override;
  bool initWithFile(const char* plistFile);
  /// `directory` (with its "/", or empty) is where relative texture names are found.
  bool initWithDictionary(GxDictionary* dictionary, const char* directory);
  /// Allocates `n` particles (at most kGxParticleMaxCount) and schedules the update.
  virtual bool initWithTotalParticles(unsigned int n);

  /// The batch node that draws this system, or null when it draws itself (not retained).
  virtual GxParticleBatchNode* getBatchNode() const { return m_batchNode; }
  /// Gives every particle record its own index as its quad within the system's block.
  virtual void setBatchNode(GxParticleBatchNode* batchNode);
  /// First quad of this system in the batch node's atlas.
  virtual unsigned int getAtlasIndex() const { return m_atlasIndex; }
  virtual void setAtlasIndex(unsigned int index) { m_atlasIndex = index; }

  /// False when full.
  bool addParticle();
  void initParticle(gxParticle* particle);
  /// Stops emitting; live particles run out their life.
  void stopSystem();
  /// Restarts emission and kills every live particle at the next update.
  void resetSystem();
  bool isFull() const { return m_particleCount == m_totalParticles; }
  void update(float dt) override;
  virtual void updateImmediately() { update(0); }
  /// Writes one live particle at its drawing position; empty here.
  virtual void updateQuadWithParticle(gxParticle* particle, const GxPoint& newPosition) {}
  /// Runs after each simulation step of a system that draws itself; empty here.
  virtual void postStep() {}

  /// The texture file a property list names, resolved against the list's directory.
  static std::string textureFileName(const std::string& name, const std::string& directory);
  /// Embedded texture text (base64 of zlib or gzip data) to the image file's bytes; false with
  /// the engine assertion of the failing step.
  static bool decodeTextureImageData(const std::string& text, std::vector<unsigned char>* imageBytes);

  const gxParticle* getParticles() const { return m_particles; }
  const std::string& getPlistPath() const { return m_plistPath; }
  virtual unsigned int getParticleCount() const { return m_particleCount; }
  virtual float getDuration() const { return m_duration; }
  virtual void setDuration(float duration) { m_duration = duration; }
  virtual const GxPoint& getSourcePosition() const { return m_sourcePosition; }
  virtual void setSourcePosition(const GxPoint& position) { m_sourcePosition = position; }
  virtual const GxPoint& getPosVar() const { return m_posVar; }
  virtual void setPosVar(const GxPoint& posVar) { m_posVar = posVar; }
  virtual float getLife() const { return m_life; }
  virtual void setLife(float life) { m_life = life; }
  virtual float getLifeVar() const { return m_lifeVar; }
  virtual void setLifeVar(float lifeVar) { m_lifeVar = lifeVar; }
  virtual float getAngle() const { return m_angle; }
  virtual void setAngle(float angle) { m_angle = angle; }
  virtual float getAngleVar() const { return m_angleVar; }
  virtual void setAngleVar(float angleVar) { m_angleVar = angleVar; }

  // Gravity mode only: asserts in radius mode, then reads or writes all the same.
  virtual const GxPoint& getGravity();
  virtual void setGravity(const GxPoint& gravity);
  virtual float getSpeed();
  virtual void setSpeed(float speed);
  virtual float getSpeedVar();
  virtual void setSpeedVar(float speedVar);
  virtual float getTangentialAccel();
  virtual void setTangentialAccel(float accel);
  virtual float getTangentialAccelVar();
  virtual void setTangentialAccelVar(float accelVar);
  virtual float getRadialAccel();
  virtual void setRadialAccel(float accel);
  virtual float getRadialAccelVar();
  virtual void setRadialAccelVar(float accelVar);
  virtual bool getRotationIsDir();
  virtual void setRotationIsDir(bool rotationIsDir);

  // Radius mode only: asserts in gravity mode, then reads or writes all the same.
  virtual float getStartRadius();
  virtual void setStartRadius(float radius);
  virtual float getStartRadiusVar();
  virtual void setStartRadiusVar(float radiusVar);
  virtual float getEndRadius();
  virtual void setEndRadius(float radius);
  virtual float getEndRadiusVar();
  virtual void setEndRadiusVar(float radiusVar);
  /// Degrees per second.
  virtual float getRotatePerSecond();
  virtual void setRotatePerSecond(float degrees);
  virtual float getRotatePerSecondVar();
  virtual void setRotatePerSecondVar(float degrees);

  virtual bool isActive() const { return m_isActive; }
  /// True exactly when the blend function is the additive one.
  virtual bool isBlendAdditive() const;
  virtual void setBlendAdditive(bool additive);
  virtual float getStartSize() const { return m_startSize; }
  virtual void setStartSize(float size) { m_startSize = size; }
  virtual float getStartSizeVar() const { return m_startSizeVar; }
  virtual void setStartSizeVar(float sizeVar) { m_startSizeVar = sizeVar; }
  virtual float getEndSize() const { return m_endSize; }
  virtual void setEndSize(float size) { m_endSize = size; }
  virtual float getEndSizeVar() const { return m_endSizeVar; }
  virtual void setEndSizeVar(float sizeVar) { m_endSizeVar = sizeVar; }
  virtual const gxColor4F& getStartColor() const { return m_startColor; }
  virtual void setStartColor(const gxColor4F& color) { m_startColor = color; }
  virtual const gxColor4F& getStartColorVar() const { return m_startColorVar; }
  virtual void setStartColorVar(const gxColor4F& color) { m_startColorVar = color; }
  virtual const gxColor4F& getEndColor() const { return m_endColor; }
  virtual void setEndColor(const gxColor4F& color) { m_endColor = color; }
  virtual const gxColor4F& getEndColorVar() const { return m_endColorVar; }
  virtual void setEndColorVar(const gxColor4F& color) { m_endColorVar = color; }
  virtual float getStartSpin() const { return m_startSpin; }
  virtual void setStartSpin(float spin) { m_startSpin = spin; }
  virtual float getStartSpinVar() const { return m_startSpinVar; }
  virtual void setStartSpinVar(float spinVar) { m_startSpinVar = spinVar; }
  virtual float getEndSpin() const { return m_endSpin; }
  virtual void setEndSpin(float spin) { m_endSpin = spin; }
  virtual float getEndSpinVar() const { return m_endSpinVar; }
  virtual void setEndSpinVar(float spinVar) { m_endSpinVar = spinVar; }
  /// Particles per second.
  virtual float getEmissionRate() const { return m_emissionRate; }
  virtual void setEmissionRate(float rate) { m_emissionRate = rate; }
  virtual unsigned int getTotalParticles() const { return m_totalParticles; }
  /// Only shrinks here (growing needs the quads of a drawing subclass).
  virtual void setTotalParticles(unsigned int total);
  virtual GxTexture2D* getTexture() const { return m_texture; }
  /// Retains the texture and fits the blend function to its alpha.
  virtual void setTexture(GxTexture2D* texture);
  virtual gxBlendFunc getBlendFunc() const { return m_blendFunc; }
  virtual void setBlendFunc(const gxBlendFunc& blendFunc);
  virtual bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
  virtual void setOpacityModifyRGB(bool modify) { m_opacityModifyRGB = modify; }
  virtual int getPositionType() const { return m_positionType; }
  virtual void setPositionType(int type) { m_positionType = type; }
  virtual bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
  virtual void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
  virtual int getEmitterMode() const { return m_emitterMode; }
  virtual void setEmitterMode(int mode) { m_emitterMode = mode; }

 protected:
  GxParticleBatchNode* m_batchNode = nullptr;
  unsigned int m_atlasIndex = 0;
  /// Keeps opacityModifyRGB and the blend function in step with the texture's alpha.
  virtual void adjustBlendFuncForTexture();
  /// A texture from the property list, by file name or embedded data; false on a decoding fault.
  bool loadTexture(GxDictionary* dictionary, const std::string& directory);

  std::string m_plistPath;
  float m_elapsedTime = 0;
  struct {
    GxPoint gravity;
    float speed = 0;
    float speedVar = 0;
    float tangentialAccel = 0;
    float tangentialAccelVar = 0;
    float radialAccel = 0;
    float radialAccelVar = 0;
    bool rotationIsDir = false;
  } m_gravityMode;
  struct {
    float startRadius = 0;
    float startRadiusVar = 0;
    float endRadius = 0;
    float endRadiusVar = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVar = 0;
  } m_radiusMode;
  gxParticle* m_particles = nullptr;
  float m_emissionBacklog = 0;  ///< seconds of emission not yet turned into particles
  unsigned int m_drawIndex = 0;
  unsigned int m_allocatedCount = 0;
  bool m_isActive = true;
  unsigned int m_particleCount = 0;
  float m_duration = 0;
  GxPoint m_sourcePosition;
  GxPoint m_posVar;
  float m_life = 0;
  float m_lifeVar = 0;
  float m_angle = 0;
  float m_angleVar = 0;
  float m_startSize = 0;
  float m_startSizeVar = 0;
  float m_endSize = 0;
  float m_endSizeVar = 0;
  gxColor4F m_startColor = {0, 0, 0, 0};
  gxColor4F m_startColorVar = {0, 0, 0, 0};
  gxColor4F m_endColor = {0, 0, 0, 0};
  gxColor4F m_endColorVar = {0, 0, 0, 0};
  float m_startSpin = 0;
  float m_startSpinVar = 0;
  float m_endSpin = 0;
  float m_endSpinVar = 0;
  float m_emissionRate = 0;
  unsigned int m_totalParticles = 0;
  GxTexture2D* m_texture = nullptr;
  gxBlendFunc m_blendFunc = kGxBlendFuncDefault;
  bool m_opacityModifyRGB = false;
  int m_positionType = kGxPositionTypeFree;
  bool m_autoRemoveOnFinish = false;
  int m_emitterMode = kGxParticleModeGravity;
};

}  // namespace gx

#endif
