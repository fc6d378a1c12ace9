#ifndef VORRAK_MAP_EFFECTOVERLAY_H
#define VORRAK_MAP_EFFECTOVERLAY_H

#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "base/GxTypes.h"
#include "core/RandomGenerator.h"
#include "nodes/GxNode.h"
#include "solvane/gx/DefaultRGBAProtocol.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {
class GxLayerColor;
class GxSpriteBatchNode;
}  // namespace gx

namespace vorrak {

/// The fixed description of a weather kind.
struct EffectOverlaySettings {
  enum Motion : int { kTumbling = 1, kOriented = 2 };
  enum Spawn : int { kFallIn = 0, kFadeInPlace = 1 };

  std::vector<std::string> frameNames;  ///< one drawn at random per particle
  int motion = kTumbling;
  int spawnMode = kFallIn;
  int minCount = 0;  ///< particles at intensity 0
  int maxCount = 0;  ///< particles at intensity 1
  float lifeMin = 0;  ///< seconds; 0 is endless
  float lifeMax = 0;
  float fadeTime = 0;  ///< fade-in, and the end of life over which a particle fades out
  gx::GxPoint windMax;
  gx::GxPoint driftAmplitude;
  float fallSpeedMin = 0;
  float fallSpeedMax = 0;
  float sideSpeed = 0;
  bool lightning = false;
  float lightningThreshold = 0;
  float lightningIntervalMin = 0;
  float lightningIntervalMax = 0;
  gx::gxColor4B flashColour{0, 0, 0, 0};
  std::vector<std::string> sounds;  ///< one played with each flash
};

class EffectOverlay;

/// One weather particle: a sprite with its own drifting velocity and life. Its scale is also
/// its parallax factor.
class EffectOverlayParticle : public gx::GxSprite {
 public:
  /// Autoreleased; null when the frame does not exist. The overlay is not retained.
  static EffectOverlayParticle* create(EffectOverlay* overlay, const std::string& frameName);

  /// Drifts and moves; nothing while the player's effects option is off.
  void update(float dt) override;

  // Set when the overlay places the particle.
  float particleScale = 1;
  gx::GxPoint baseVelocity;
  gx::GxPoint driftCurrent;
  gx::GxPoint driftTarget;
  gx::GxPoint driftAmplitude;
  float driftTimer = 0;
  float life = 0;  ///< seconds left; 0 is endless

 private:
  EffectOverlay* m_overlay = nullptr;
};

/// The map's weather: a field of particles over the visible map whose number follows a slowly
/// wandering intensity, pushed by a wandering wind, drawn in one sprite batch with parallax
/// against the camera; rain flashes lightning with thunder (message 185).
class EffectOverlay : public gx::GxNode, public solvane::DefaultRGBAProtocol {
 public:
  /// Autoreleased overlay of the kind (1 snow, 2 rain, 3 leaves, 4 sparks; any other shows
  /// nothing).
  static EffectOverlay* create(int kind);
  ~EffectOverlay() override;

  static const EffectOverlaySettings& settingsForKind(int kind);
  static const std::vector<std::string>& soundsForKind(int kind);

  using gx::GxNode::init;
  virtual bool init(int kind);
  void setIntensityRange(float minimum, float maximum);
  /// Covers the window as seen at the map scale, plus a margin, and fills it with particles.
  void start(float scale);
  /// Moves every particle against the view's move, by its scale + 0.5, and wraps it.
  void setViewPosition(const gx::GxPoint& point);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

  int getKind() const { return m_kind; }
  /// The weather's own generator, seeded from the shared one when the overlay is made.
  RandomGenerator& getRandom() { return m_random; }
  const gx::GxRect& getField() const { return m_field; }
  const std::vector<EffectOverlayParticle*>& getParticles() const { return m_particles; }
  int getDesiredCount() const { return m_desiredCount; }
  float getIntensity() const { return m_intensity; }
  const gx::GxPoint& getWind() const { return m_wind; }
  /// Null until the first flash.
  gx::GxLayerColor* getFlashLayer() const { return m_flashLayer; }
  gx::GxSpriteBatchNode* getBatch() const { return m_batch; }

  /// Brings a particle back into the field by whole field sizes.
  void wrap(EffectOverlayParticle* particle) const;
  /// Forces the intensity and its target (the wandering goes on from there).
  void setIntensity(float intensity);
  /// Sets the lightning countdown.
  void setLightningTimer(float seconds) { m_lightningTimer = seconds; }

 private:
  EffectOverlayParticle* spawn();
  void place(EffectOverlayParticle* particle);
  void remove(size_t index);
  void updateDesiredCount();
  void flash();

  int m_kind = 0;
  const EffectOverlaySettings* m_settings = nullptr;
  RandomGenerator m_random{0};
  gx::GxRect m_field;
  std::vector<EffectOverlayParticle*> m_particles;  ///< children of the batch
  gx::GxSpriteBatchNode* m_batch = nullptr;       ///< retained
  float m_intensityMin = -0.5f;
  float m_intensityMax = 1.0f;
  float m_intensity = 0;
  float m_intensityTarget = 0;
  float m_intensityTimer = 0;
  int m_desiredCount = 100;
  gx::GxPoint m_wind;
  gx::GxPoint m_windTarget;
  float m_windTimer = 0;
  float m_lightningTimer = 0;
  gx::GxLayerColor* m_flashLayer = nullptr;  ///< retained
  gx::GxPoint m_lastViewPosition;
};

}  // namespace vorrak

#endif
