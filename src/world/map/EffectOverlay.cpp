/*
 * Simulates weather as a field of sprites that are moved, wrapped and reused. Creation picks the
 * fixed settings of a kind and seeds a private generator; start has to come next, because it lays
 * out the field that placing and wrapping rely on. While the node is on the scene, update lets
 * intensity and wind wander, adds at most one particle, then moves the particles and places again
 * or removes those that fell out or expired. Particles read the wind and the generator from their
 * overlay through a raw pointer, so they must not be updated after it is gone.
 */
#include "map/EffectOverlay.h"

#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionTransform.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "layers/GxLayerColor.h"
#include "sprite_nodes/GxSpriteBatchNode.h"

namespace vorrak {

namespace {

constexpr char kThunderCategory[] = "ambientfx";
constexpr int kFlashZOrder = 100;
// Added to the whole width and height, so 25 map points lie beyond each edge of the view.
constexpr float kFieldMargin = 50;
// Intensity, wind and drift choose new targets every 0 to this many seconds and move a tenth
// of the way there per second.
constexpr float kWanderTime = 10;

float uniform(RandomGenerator& random) { return random.nextFloat(); }

/// A normal deviate drawn again until it lies in [-1, 1].
float bounded(RandomGenerator& random) {
  // Outliers are drawn again rather than clamped, so they do not pile up at -1 and 1. The number
  // of draws taken from the generator therefore varies.
  for (;;) {
    const float value = random.nextGaussian();
    if (value >= -1.0f && value <= 1.0f) return value;
  }
}

// The list must not be empty, since the index would have no valid value; spawn and flash check
// this before calling. A single name costs no draw.
const std::string& pick(RandomGenerator& random, const std::vector<std::string>& names) {
  if (names.size() == 1) return names.front();
  return names[static_cast<size_t>(random.nextIntInRange(0, static_cast<int>(names.size()) - 1))];
}

// A count of 5 turns "over_leaf_" into "over_leaf_00" to "over_leaf_04". The fixed "0" keeps the
// numbers at two digits up to a count of 10.
std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + "0" + std::to_string(i));
  return names;
}

std::vector<EffectOverlaySettings> makeSettings() {
  // The index is the kind. Entry 0 keeps the defaults, with no frames and a count of 0, and so
  // shows nothing.
  std::vector<EffectOverlaySettings> kinds(5);
  EffectOverlaySettings& snow = kinds[1];
  snow.frameNames = {"over_snow_00", "over_snow_01"};
  snow.maxCount = 250;
  snow.windMax = gx::GxPoint(30, 0);
  snow.driftAmplitude = gx::GxPoint(20, 10);
  snow.fallSpeedMin = 15;
  snow.fallSpeedMax = 50;
  EffectOverlaySettings& rain = kinds[2];
  rain.frameNames = {"over_rain_00"};
  rain.motion = EffectOverlaySettings::kOriented;
  rain.maxCount = 500;
  rain.windMax = gx::GxPoint(200, 0);
  rain.fallSpeedMin = 350;
  rain.fallSpeedMax = 500;
  rain.sideSpeed = 25;
  rain.lightning = true;
  rain.lightningThreshold = 0.5f;
  rain.lightningIntervalMax = 60;
  rain.flashColour = {255, 255, 255, 128};
  rain.sounds = {"ambient/sfx_ambience_thunder_1", "ambient/sfx_ambience_thunder_2", "ambient/sfx_ambience_thunder_3"};
  EffectOverlaySettings& leaves = kinds[3];
  leaves.frameNames = numbered("over_leaf_", 5);
  leaves.maxCount = 10;
  leaves.windMax = gx::GxPoint(20, 0);
  leaves.driftAmplitude = gx::GxPoint(25, 25);
  leaves.fallSpeedMin = 15;
  leaves.fallSpeedMax = 30;
  // The fall speeds stay 0 here, so sparks move by wind and drift alone and leave mostly by
  // running out of life.
  EffectOverlaySettings& sparks = kinds[4];
  sparks.frameNames = numbered("over_spark_", 6);
  sparks.spawnMode = EffectOverlaySettings::kFadeInPlace;
  sparks.minCount = 50;
  sparks.maxCount = 100;
  sparks.lifeMin = 15;
  sparks.lifeMax = 30;
  sparks.fadeTime = 1.5f;
  sparks.windMax = gx::GxPoint(15, 15);
  sparks.driftAmplitude = gx::GxPoint(25, 25);
  return kinds;
}

// Shifts the value by whole sizes until it lies within low and low + size: with low -100 and size
// 200, 130 becomes -70 and 550 becomes -50. A size of 0 or less returns at once, because the loops
// could not end.
void wrapAxis(float& value, float low, float size) {
  if (size <= 0) return;
  while (value < low) value += size;
  while (value > low + size) value -= size;
}

}  // namespace

EffectOverlayParticle* EffectOverlayParticle::create(EffectOverlay* overlay, const std::string& frameName) {
  auto* particle = new EffectOverlayParticle();
  particle->m_overlay = overlay;
  return gx::gxCreated(particle, particle->initWithSpriteFrameName(frameName.c_str()));
}

void EffectOverlayParticle::update(float dt) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (profile && !profile->isEffectsOptionOn()) return;
  driftCurrent = gx::GxPoint(driftCurrent.x + (driftTarget.x - driftCurrent.x) * dt / kWanderTime,
                             driftCurrent.y + (driftTarget.y - driftCurrent.y) * dt / kWanderTime);
  driftTimer -= dt;
  if (driftTimer <= 0 && m_overlay) {
    RandomGenerator& random = m_overlay->getRandom();
    driftTimer = uniform(random) * kWanderTime;
    // x is drawn in a statement of its own because C++ leaves the order of evaluating arguments
    // open. This fixes which draw goes to x and which to y, and the same is done wherever a point
    // takes two draws.
    const float x = bounded(random) * driftAmplitude.x;
    driftTarget = gx::GxPoint(x, bounded(random) * driftAmplitude.y);
  }
  const gx::GxPoint wind = m_overlay ? m_overlay->getWind() : gx::GxPoint();
  const gx::GxPoint velocity(baseVelocity.x + driftCurrent.x + wind.x, baseVelocity.y + driftCurrent.y + wind.y);
  const gx::GxPoint& position = getPosition();
  // The scale also slows the movement, so small particles seem farther away.
  setPosition(gx::GxPoint(position.x + particleScale * velocity.x * dt, position.y + particleScale * velocity.y * dt));
  const EffectOverlaySettings* settings = m_overlay ? &EffectOverlay::settingsForKind(m_overlay->getKind()) : nullptr;
  if (settings && settings->motion == EffectOverlaySettings::kOriented) {
    // Straight down gives 0 degrees. A velocity of (100, -400) gives about -14, which swings the
    // sprite's lower end to the right, along its path.
    setRotation(static_cast<float>(std::atan2(-velocity.x, -velocity.y) * 180.0 / M_PI));
  }
  // A life of 0 skips this block, so an endless particle does not count down and cannot turn
  // negative.
  if (life > 0) {
    life -= dt;
    const float fade = settings ? settings->fadeTime : 0;
    // With a fade time of 1.5 s, 0.75 s left gives half of 255, cut to 127. The maximum keeps the
    // opacity at 0 when the last step takes life below zero.
    if (life < fade) setOpacity(static_cast<uint8_t>(static_cast<int>(std::max(life / fade, 0.0f) * 255)));
  }
}

// Kinds outside the table fall back to entry 0. The table is built once and not changed
// afterwards, so the overlay can keep a pointer to its entry.
const EffectOverlaySettings& EffectOverlay::settingsForKind(int kind) {
  static const std::vector<EffectOverlaySettings> kinds = makeSettings();
  return kind > 0 && static_cast<size_t>(kind) < kinds.size() ? kinds[static_cast<size_t>(kind)] : kinds[0];
}

const std::vector<std::string>& EffectOverlay::soundsForKind(int kind) { return settingsForKind(kind).sounds; }

EffectOverlay* EffectOverlay::create(int kind) {
  auto* overlay = new EffectOverlay();
  return gx::gxCreated(overlay, overlay->init(kind));
}

EffectOverlay::~EffectOverlay() {
  GX_SAFE_RELEASE(m_batch);
  GX_SAFE_RELEASE(m_flashLayer);
}

bool EffectOverlay::init(int kind) {
  if (!gx::GxNode::init()) return false;
  m_kind = kind;
  m_settings = &settingsForKind(kind);
  // One draw of the shared generator at creation; the particles then draw from their own, so
  // the weather's frames take nothing from what a battle draws during a turn.
  const uint64_t high = RandomGenerator::getGlobal().nextUInt16();
  // The first draw fills the upper 16 bits of the seed and the second the lower. Drawing the first
  // in its own statement fixes their order.
  m_random = RandomGenerator(high << 16 | RandomGenerator::getGlobal().nextUInt16());
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// The minimum must not exceed the maximum, because update hands both to std::clamp. Call this
// before start if the first intensity is to come from the new range.
void EffectOverlay::setIntensityRange(float minimum, float maximum) {
  m_intensityMin = minimum;
  m_intensityMax = maximum;
}

void EffectOverlay::setIntensity(float intensity) {
  m_intensity = m_intensityTarget = intensity;
  updateDesiredCount();
}

// Negative intensity counts as 0, so the default range of -0.5 to 1 gives calm spells. At 0.5 snow
// wants 125 particles and sparks 50 + 25 = 75. The number on the map follows later, through
// update.
void EffectOverlay::updateDesiredCount() {
  m_desiredCount =
      m_settings->minCount + static_cast<int>(std::max(m_intensity, 0.0f) * static_cast<float>(m_settings->maxCount - m_settings->minCount));
}

// The scale must not be 0. A window 1000 wide at scale 0.5 gives a field 2050 wide, from -1025 to
// 1025 around the overlay's own origin.
void EffectOverlay::start(float scale) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float w = window.width / scale + kFieldMargin;
  const float h = window.height / scale + kFieldMargin;
  m_field = gx::GxRect(-w / 2, -h / 2, w, h);
  while (!m_particles.empty()) remove(m_particles.size() - 1);
  m_intensityTimer = uniform(m_random) * kWanderTime;
  m_intensity = m_intensityTarget = m_intensityMin + uniform(m_random) * (m_intensityMax - m_intensityMin);
  updateDesiredCount();
  m_windTimer = uniform(m_random) * kWanderTime;
  const float windX = bounded(m_random) * m_settings->windMax.x;
  m_windTarget = gx::GxPoint(windX, bounded(m_random) * m_settings->windMax.y);
  // The wind begins at its target, so the weather starts at full strength instead of building up
  // from still air.
  m_wind = m_windTarget;
  m_lightningTimer = uniform(m_random) * m_settings->lightningIntervalMax;
  while (static_cast<int>(m_particles.size()) < m_desiredCount) {
    EffectOverlayParticle* particle = spawn();
    // Without this exit a frame that cannot be created would keep the loop running forever.
    if (!particle) break;
    // Replaces the position chosen by spawn, so the field is evenly filled from the start.
    const float x = m_field.origin.x + m_field.size.width * uniform(m_random);
    particle->setPosition(gx::GxPoint(x, m_field.origin.y + m_field.size.height * uniform(m_random)));
  }
}

EffectOverlayParticle* EffectOverlay::spawn() {
  if (m_settings->frameNames.empty()) return nullptr;
  EffectOverlayParticle* particle = EffectOverlayParticle::create(this, pick(m_random, m_settings->frameNames));
  if (!particle) return nullptr;
  place(particle);
  // The batch needs a texture, which is known once the first particle exists. Its capacity leaves
  // room for half as many again as are wanted now: 100 give 150.
  if (!m_batch) {
    m_batch = gx::GxSpriteBatchNode::createWithTexture(particle->getTexture(),
                                                       static_cast<unsigned int>(static_cast<float>(m_desiredCount) * 1.5f));
    if (!m_batch) return nullptr;
    m_batch->retain();
    m_batch->setAnchorPoint(gx::GxPoint(0, 0));
    m_batch->setPosition(gx::GxPoint(0, 0));
    addChild(m_batch);
  }
  // One batch draws every particle: a frame of another sheet is not shown at all.
  if (particle->getTexture() != m_batch->getTexture()) return nullptr;
  m_batch->addChild(particle);
  // The batch owns the particle and this list holds a bare pointer, so the two must change
  // together, as remove does.
  m_particles.push_back(particle);
  return particle;
}

// Serves new particles and reused ones alike, so a value that changes during a particle's life has
// to be reset here.
void EffectOverlay::place(EffectOverlayParticle* particle) {
  const EffectOverlaySettings& s = *m_settings;
  // A particle placed again starts clean: its earlier turning or fading would pile up.
  particle->stopAllActions();
  particle->particleScale = uniform(m_random) * 0.5f + 0.5f;
  particle->setScale(particle->particleScale);
  const float side = bounded(m_random) * s.sideSpeed;
  // The speed is negated because y grows upwards. The draw is in whole numbers, so the range's
  // ends are cut to integers.
  particle->baseVelocity = gx::GxPoint(side, -static_cast<float>(m_random.nextIntInRange(
                                                 static_cast<int>(s.fallSpeedMin), static_cast<int>(s.fallSpeedMax))));
  particle->driftAmplitude = s.driftAmplitude;
  const float driftX = bounded(m_random) * s.driftAmplitude.x;
  particle->driftCurrent = gx::GxPoint(driftX, bounded(m_random) * s.driftAmplitude.y);
  const float targetX = bounded(m_random) * s.driftAmplitude.x;
  particle->driftTarget = gx::GxPoint(targetX, bounded(m_random) * s.driftAmplitude.y);
  particle->driftTimer = uniform(m_random) * kWanderTime;
  // With both limits at 0 this gives exactly 0, the mark of an endless particle.
  particle->life = s.lifeMin + uniform(m_random) * (s.lifeMax - s.lifeMin);
  particle->setOpacity(255);
  // About half of the tumbling kinds' particles, the larger ones, turn, at up to 90 degrees per
  // second.
  if (s.motion == EffectOverlaySettings::kTumbling && particle->particleScale > 0.75f) {
    particle->runAction(gx::GxRepeatForever::create(gx::GxRotateBy::create(1.0f, uniform(m_random) * 90.0f)));
  }
  if (s.spawnMode == EffectOverlaySettings::kFallIn) {
    const float x = m_field.origin.x + m_field.size.width * uniform(m_random);
    particle->setPosition(gx::GxPoint(x, m_field.origin.y + m_field.size.height * uniform(m_random) + m_field.size.height));
  } else {
    // Measured from 0 instead of the field's left edge; wrap then folds the part beyond the right
    // edge back. In a field from -1025 to 1025, 1500 becomes -550, so the whole width is covered.
    const float x = m_field.size.width * uniform(m_random);
    particle->setPosition(gx::GxPoint(x, m_field.size.height * uniform(m_random)));
    particle->runAction(gx::GxFadeIn::create(s.fadeTime));
  }
}

void EffectOverlay::remove(size_t index) {
  m_particles[index]->removeFromParentAndCleanup(true);
  m_particles.erase(m_particles.begin() + static_cast<std::ptrdiff_t>(index));
}

void EffectOverlay::wrap(EffectOverlayParticle* particle) const {
  gx::GxPoint position = particle->getPosition();
  const gx::GxPoint before = position;
  wrapAxis(position.x, m_field.origin.x, m_field.size.width);
  wrapAxis(position.y, m_field.origin.y, m_field.size.height);
  if (position.x != before.x || position.y != before.y) particle->setPosition(position);
}

void EffectOverlay::onEnter() {
  gx::GxNode::onEnter();
  scheduleUpdate();
}

void EffectOverlay::onExit() {
  unscheduleUpdate();
  gx::GxNode::onExit();
}

void EffectOverlay::update(float dt) {
  const EffectOverlaySettings& s = *m_settings;
  m_intensityTimer -= dt;
  if (m_intensityTimer <= 0) {
    m_intensityTimer = uniform(m_random) * kWanderTime;
    // The new target is a step of at most 1 from the old one, so the intensity wanders instead of
    // jumping anywhere in its range.
    m_intensityTarget = std::clamp(m_intensityTarget + bounded(m_random), m_intensityMin, m_intensityMax);
  }
  if (m_intensity != m_intensityTarget) {
    m_intensity += (m_intensityTarget - m_intensity) * dt / kWanderTime;
    updateDesiredCount();
  }
  m_wind = gx::GxPoint(m_wind.x + (m_windTarget.x - m_wind.x) * dt / kWanderTime,
                       m_wind.y + (m_windTarget.y - m_wind.y) * dt / kWanderTime);
  m_windTimer -= dt;
  if (m_windTimer <= 0) {
    m_windTimer = uniform(m_random) * kWanderTime;
    // The target moves by up to windMax and is held within it on both sides. An axis with a
    // windMax of 0 stays still.
    const float x = std::clamp(m_windTarget.x + bounded(m_random) * s.windMax.x, -s.windMax.x, s.windMax.x);
    m_windTarget = gx::GxPoint(x, std::clamp(m_windTarget.y + bounded(m_random) * s.windMax.y, -s.windMax.y, s.windMax.y));
  }
  if (s.lightning) {
    m_lightningTimer -= dt;
    // Below the threshold an expired countdown waits for the storm.
    if (m_lightningTimer <= 0 && m_intensity >= s.lightningThreshold) flash();
  }
  // A chance of 5 * dt gives about five new particles per second at usual frame rates: at 0.02 s a
  // step it is 0.1. A shortage therefore fills up gradually.
  if (static_cast<int>(m_particles.size()) < m_desiredCount && uniform(m_random) < 5 * dt) spawn();
  const float bottom = m_field.origin.y;
  for (size_t i = 0; i < m_particles.size();) {
    EffectOverlayParticle* particle = m_particles[i];
    particle->update(dt);
    // Strictly below 0, because endless particles stay at exactly 0 and would otherwise be placed
    // again in every step.
    if (particle->getPositionY() < bottom || particle->life < 0) {
      // A surplus is reduced here, as particles leave or expire, so a falling intensity thins the
      // weather without visible particles vanishing in bulk.
      if (static_cast<int>(m_particles.size()) > m_desiredCount) {
        remove(i);
        // The index stays, since the next particle has moved into this slot.
        continue;
      }
      place(particle);
    } else {
      wrap(particle);
    }
    ++i;
  }
}

void EffectOverlay::flash() {
  const EffectOverlaySettings& s = *m_settings;
  // Created at the first flash and reused. It is shifted by half its size because its origin is a
  // corner while the field is centred on the overlay.
  if (!m_flashLayer) {
    m_flashLayer = gx::GxLayerColor::create(s.flashColour, m_field.size.width, m_field.size.height);
    m_flashLayer->retain();
    m_flashLayer->setPosition(gx::GxPoint(-m_field.size.width / 2, -m_field.size.height / 2));
    addChild(m_flashLayer, kFlashZOrder);
  }
  // The previous flash ended by hiding the layer, so it is shown again at its full alpha. Stopping
  // the old actions keeps an unfinished fade from working against the new one.
  m_flashLayer->setVisible(true);
  m_flashLayer->setOpacity(s.flashColour.a);
  m_flashLayer->stopAllActions();
  m_flashLayer->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(1.0f, 0), gx::GxHide::create()));
  if (!s.sounds.empty()) {
    const MapObjectSoundMessage thunder(kMsgSoundWithoutPosition, nullptr, kThunderCategory, pick(m_random, s.sounds));
    GameEventDispatcher::getInstance()->dispatch(&thunder);
  }
  // Restarting the countdown here limits each expiry to one flash. Rain waits between 0 and 60 s.
  m_lightningTimer = s.lightningIntervalMin + uniform(m_random) * (s.lightningIntervalMax - s.lightningIntervalMin);
}

void EffectOverlay::setViewPosition(const gx::GxPoint& point) {
  // The last position starts at (0, 0), so the first call moves the particles by the full distance
  // from there.
  const gx::GxPoint delta(point.x - m_lastViewPosition.x, point.y - m_lastViewPosition.y);
  m_lastViewPosition = point;
  for (EffectOverlayParticle* particle : m_particles) {
    // Larger particles shift more and seem nearer: a view move of 10 shifts a particle of scale
    // 0.5 by 10 and one of scale 1 by 15.
    const float factor = particle->particleScale + 0.5f;
    const gx::GxPoint& position = particle->getPosition();
    particle->setPosition(gx::GxPoint(position.x - delta.x * factor, position.y - delta.y * factor));
    wrap(particle);
  }
}

void EffectOverlay::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  // The particles are children of the batch, not of the overlay, so the colour is handed to them
  // directly; the opacity below goes the same way.
  for (EffectOverlayParticle* particle : m_particles) particle->updateDisplayedColor(m_displayedColor);
}

void EffectOverlay::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  for (EffectOverlayParticle* particle : m_particles) particle->updateDisplayedOpacity(m_displayedOpacity);
}

}  // namespace vorrak
