/*
 * Turns the battle's sound messages, the map's surroundings and direct calls into audio players
 * whose pan and loudness follow the view. Object and coordinate sounds start at once through
 * playSoundChoice and startSound, while unit voices and statements wait in m_queue until update
 * plays one of them. m_activeSounds is the shared state: each record owns one reference to its
 * player, which has to be given back through releaseSound exactly once. Turn and level messages
 * fade, pause or resume those records, and a player's finished callback removes its own.
 */
#include "sound/AmbientSoundComponent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GxDirector.h"
#include "abilities/AbilityMessages.h"
#include "actions/GxActionComposition.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Statement.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "core/StringHelpers.h"
#include "data/NotificationManager.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapRandom.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/SoundFadeAction.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr float kMessageRange = 2;
constexpr float kUnitAmbientRange = 1.5f;
constexpr float kLoopFadeSeconds = 1;
constexpr float kLevelEndFadeSeconds = 2.5f;
constexpr const char* kObjectPool = "objectfx";
constexpr const char* kAmbientPool = "ambientfx";

const zqutil::AudioPlayer::FinishedSelector kPlayerFinished =
    static_cast<zqutil::AudioPlayer::FinishedSelector>(&AmbientSoundComponent::onPlayerFinished);

bool isComputerTurn(const Message& message) {
  const auto* turn = dynamic_cast<const PlayerMessage*>(&message);
  return turn && turn->getPlayer() && turn->getPlayer()->isAi();
}

gx::GxPoint positionOf(MapObject* object) { return object ? object->getMapPosition() : gx::GxPoint(); }

}  // namespace

AmbientSoundComponent* AmbientSoundComponent::create(HexMap* map) {
  auto* component = new AmbientSoundComponent();
  if (!component->init(map, 0, nullptr)) {
    delete component;
    return nullptr;
  }
  component->m_map = map;
  // A copy of the shared generator's state, which takes no draw from it: the sounds' timer runs
  // on frames, and a draw of the shared generator in another turn would move the battle's own
  // draws (its hit rolls) differently in a battle resumed from a save.
  component->m_random = RandomGenerator(RandomGenerator::getGlobal().getState());
  component->registerForMessages();
  return gx::gxAutorelease(component);
}

AmbientSoundComponent::~AmbientSoundComponent() {
  stopAll();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

void AmbientSoundComponent::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const int types[] = {
      kMsgMapObjectSound,     kMsgSoundWithoutPosition, kMsgSoundAtCoordinate, kMsgStatementSound, kMsgUnitSound,
      kMsgMapObjectDestroyed, kMsgTurnStarted,          kMsgReplayTurn,        kMsgTurnEnded,      kMsgLevelEnds,
      kMsgLevelEndShown};
  for (int type : types) bus->addReceiver(this, type, 0);
}

void AmbientSoundComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgSoundAtCoordinate:
      if (const auto* sound = dynamic_cast<const CoordinateSoundMessage*>(&message)) {
        playSoundChoice(nullptr, tilePosition(sound->getCoordinate()), sound->getSoundPool(), sound->getSoundName(),
                        kPositional, kMessageRange);
      }
      break;
    case kMsgUnitSound:
      if (const auto* sound = messageAs(message, kMsgUnitSound)) {
        // A voice that may not sound now is dropped, not held back for later. The others are
        // queued, because several units can speak in one frame and update plays only one request.
        if (!isAmbientSoundAllowed()) break;
        queueSound({gx::gxShared(sound->getMapObject()), Coordinate{0, 0}, kMessageRange, sound->getSoundName(),
                    sound->getSoundPool(), 0, kPositional});
      }
      break;
    case kMsgMapObjectSound:
      if (const auto* sound = messageAs(message, kMsgMapObjectSound)) {
        MapObject* object = sound->getMapObject();
        // An object sound without its object has no place to come from.
        playSoundChoice(object, positionOf(object), sound->getSoundPool(), sound->getSoundName(),
                        object ? kPositional : 0, object ? kMessageRange : 0);
      }
      break;
    case kMsgSoundWithoutPosition:
      if (const auto* sound = messageAs(message, kMsgSoundWithoutPosition)) {
        playSoundChoice(nullptr, gx::GxPoint(), sound->getSoundPool(), sound->getSoundName(), 0, 0);
      }
      break;
    case kMsgStatementSound:
      if (const auto* statement =
              dynamic_cast<const Custom3ValuesMessage<Statement::SoundEntry, Unit*, int>*>(&message)) {
        if (!isAmbientSoundAllowed()) break;
        const Statement::SoundEntry& entry = statement->getValue1();
        Unit* unit = statement->getValue2();
        // Without a unit the speaker is null and the entry's tile gives the place. The priority
        // comes with the message, so a line above 0 pushes waiting unit voices out of the queue.
        MapObject* speaker = unit ? unit->getMapRepresentation() : nullptr;
        queueSound({gx::gxShared(speaker), Coordinate{entry.x, entry.y}, 0, entry.soundName,
                    unit ? kObjectPool : kAmbientPool, statement->getValue3(), 0});
      }
      break;
    case kMsgMapObjectDestroyed:
      if (const auto* destroyed = messageAs(message, kMsgMapObjectDestroyed)) detachMapObject(destroyed->getValue());
      break;
    case kMsgTurnStarted:
      if (!isComputerTurn(message)) resumeLoops();
      break;
    case kMsgReplayTurn:
    case kMsgLevelEndShown:
      resumeLoops();
      break;
    case kMsgTurnEnded:
      if (!isComputerTurn(message)) pauseLoops();
      break;
    case kMsgLevelEnds:
      fadeOutAll();
      break;
    default:
      break;
  }
}

void AmbientSoundComponent::playSound(const std::string& pool, const std::string& names, int flags) {
  playSoundChoice(nullptr, gx::GxPoint(), pool, names, flags, 0);
}

void AmbientSoundComponent::playSoundAt(const gx::GxPoint& position, const std::string& pool, const std::string& names,
                                        int flags, float range) {
  playSoundChoice(nullptr, position, pool, names, flags | kPositional, range);
}

void AmbientSoundComponent::playSoundAtTile(const Coordinate& tile, const std::string& pool, const std::string& names,
                                            int flags, float range) {
  playSoundAt(tilePosition(tile), pool, names, flags, range);
}

// Odd rows sit half a tile to the right. With a tile width of 100 and a row height of 80, tile (2,
// 3) lies at x = 200 + 50 = 250 and y = 240.
gx::GxPoint AmbientSoundComponent::tilePosition(const Coordinate& tile) const {
  const float width = m_map->getTileWidth();
  return gx::GxPoint(width * tile.x + ((tile.y & 1) ? width / 2 : 0), m_map->getRowHeight() * tile.y);
}

bool AmbientSoundComponent::isAmbientSoundAllowed() const {
  return !UnitViewServices::get().isActionHidden() && !NotificationManager::getInstance()->hasNotifications();
}

// The window's centre becomes (0, 0), and dividing by the scale takes the zoom out again, so a
// sound's range covers the same stretch of map at any zoom. In a window 1000 wide at scale 2,
// world x = 1000 gives 2 * 1000 / 2000 - 1 / 2 = 0.5, and x = 500 gives 0.
gx::GxAffineTransform AmbientSoundComponent::getViewTransform() const {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float scaleX = m_map->getScaleX();
  const float scaleY = m_map->getScaleY();
  const gx::GxAffineTransform toView = gx::GxAffineTransformMake(
      2 / (window.width * scaleX), 0, 0, 2 / (window.height * scaleY), -1 / scaleX, -1 / scaleY);
  return gx::GxAffineTransformConcat(m_map->nodeToWorldTransform(), toView);
}

// A lone name is passed on as it is and takes no draw from m_random. For a list such as "growl,
// howl" drawIndex picks the piece, and the trim removes the blank after the comma, which would
// otherwise become part of the name that is looked up.
void AmbientSoundComponent::playSoundChoice(MapObject* object, const gx::GxPoint& position, const std::string& pool,
                                            const std::string& names, int flags, float range) {
  if (names.find(',') == std::string::npos) {
    startSound(object, position, pool, names, flags, range);
    return;
  }
  std::vector<std::string> pieces;
  splitString(names, ",", pieces, false);
  if (pieces.empty()) return;
  startSound(object, position, pool,
             trimString(pieces[static_cast<size_t>(drawIndex(m_random, static_cast<int>(pieces.size())))]), flags,
             range);
}

void AmbientSoundComponent::startSound(MapObject* object, const gx::GxPoint& position, const std::string& pool,
                                       const std::string& name, int flags, float range) {
  const bool allowed = isAmbientSoundAllowed();
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  const bool looping = (flags & kLooping) != 0;
  // One-shot sounds are dropped when they may not be heard, but a loop goes on: it has to exist as
  // a record, started and then paused below, so that resumeLoops can bring it in later.
  if (!looping && (!allowed || engine->getVolume(zqutil::kEffectsChannel) == 0)) return;
  if (!engine->getSoundResource(pool, name)) engine->loadSound(pool, name);
  if (!engine->getSoundResource(pool, name)) {
    GXLOG("sound not available: %s", name.c_str());
    return;
  }
  zqutil::SoundPool* soundPool = engine->getSoundPool(pool);
  if (!soundPool || !soundPool->canPlay()) return;
  zqutil::AudioPlayer* player = engine->createPlayer(pool, name);
  if (!player) return;
  player->retain();
  player->setFinishedCallback(this, kPlayerFinished);
  ActiveSound sound;
  sound.flags = flags;
  sound.range = range;
  sound.object = object;
  sound.mapPosition = position;
  // The view position is worked out now because applyVolumeAndPan reads it before play; otherwise
  // the sound would begin with the pan and loudness of the view's centre until the next
  // updateSoundPositions.
  sound.viewPosition = gx::GxPointApplyAffineTransform(position, getViewTransform());
  sound.player = player;
  if (looping) player->setLooping(true);
  applyVolumeAndPan(sound);
  player->play();
  if (looping && !allowed) player->pause();
  m_activeSounds.push_back(sound);
}

// Loudness falls in a straight line from 1 at the view's centre to 0 at the range. With a range of
// 2 and a view position of (0.6, 0.8) the distance is 1 and the volume 1 - 1 / 2 = 0.5; at a map
// scale of 0.8 the player gets 0.4. kQuietFloor stops the fall at kQuietFloorVolume, before the
// scale is applied.
void AmbientSoundComponent::applyVolumeAndPan(const ActiveSound& sound) const {
  float volume = 1;
  if (sound.flags & kPositional) {
    sound.player->setPan(sound.viewPosition.x);
    // A range of 0 (a spoken line at a unit or tile) carries everywhere.
    if (sound.range > 0) {
      const float distance =
          std::sqrt(sound.viewPosition.x * sound.viewPosition.x + sound.viewPosition.y * sound.viewPosition.y);
      volume = std::max(1 - distance / sound.range, (sound.flags & kQuietFloor) ? kQuietFloorVolume : 0.0f);
    }
  }
  sound.player->setVolume(volume * m_map->getScale());
}

void AmbientSoundComponent::updateSoundPositions() {
  const gx::GxAffineTransform transform = getViewTransform();
  for (ActiveSound& sound : m_activeSounds) {
    if (!(sound.flags & kPositional)) continue;
    if (sound.object) sound.mapPosition = sound.object->getMapPosition();
    sound.viewPosition = gx::GxPointApplyAffineTransform(sound.mapPosition, transform);
  }
  // This pass takes in the sounds without a position too, since the map's scale may have changed
  // and it weighs on their volume as well.
  for (const ActiveSound& sound : m_activeSounds) applyVolumeAndPan(sound);
}

void AmbientSoundComponent::update(float dt) {
  m_timer -= dt;
  if (m_timer <= 0) {
    // The draw only keeps the sequence in step; the interval stays fixed.
    m_random.nextFloat();
    // The timer starts afresh even when nothing may play, so a missed turn is skipped and not made
    // up for once sounds are allowed again.
    m_timer = kAmbientInterval;
    if (isAmbientSoundAllowed() && !m_map->isPanelOpen()) playRandomAmbientSound();
  }
  playQueuedSound();
}

// Gathers the units and sound spots near the view's centre, adds the level's own effects and lets
// one draw decide between them and silence. The candidates point into unit data and the map's
// spots, so they are good only during this call.
void AmbientSoundComponent::playRandomAmbientSound() {
  std::vector<Candidate>& candidates = m_candidates;
  candidates.clear();
  const gx::GxAffineTransform transform = getViewTransform();
  for (const auto& entry : Unit::getRegistry()) {
    Unit* unit = entry.second;
    const UnitData* data = unit ? unit->getUnitData() : nullptr;
    MapObject* representation = unit ? unit->getMapRepresentation() : nullptr;
    if (!data || data->ambientSounds.empty() || !representation || unit->isHiddenInFog()) continue;
    const gx::GxPoint view = gx::GxPointApplyAffineTransform(representation->getMapPosition(), transform);
    // A unit has to be less than 1 from the view's centre, but its sound carries
    // kUnitAmbientRange, so one just inside the limit still plays at about 1 - 1 / 1.5 = 0.33
    // before the zoom.
    if (view.x * view.x + view.y * view.y < 1) {
      candidates.push_back({representation, gx::GxPoint(), kUnitAmbientRange, &data->ambientSounds});
    }
  }
  for (const HexMap::AmbientSoundSpot& spot : m_map->getAmbientSoundSpots()) {
    HexTile* tile = m_map->getTile(spot.tile);
    if (!tile || tile->isHidden()) continue;
    const gx::GxPoint view = gx::GxPointApplyAffineTransform(spot.position, transform);
    if (view.x * view.x + view.y * view.y < spot.radius * spot.radius) {
      candidates.push_back({nullptr, spot.position, spot.radius, &spot.sounds});
    }
  }
  static const std::vector<std::string> kNoNames;
  const ThemeData* theme = m_map->getTheme();
  const std::vector<std::string>& levelNames = theme ? theme->ambientEffects : kNoNames;
  const int count = static_cast<int>(candidates.size());
  // Numbers below count pick a candidate, the next levelNames.size() a level effect, and higher
  // ones nothing. With 2 candidates and 3 effects, 0 and 1 are candidates, 2 to 4 effects, and
  // from 5 on it stays silent. kAmbientInterval is the least upper bound, so changing the interval
  // shifts the odds of silence too.
  const int k = m_random.nextIntInRange(
      0, std::max(count + static_cast<int>(levelNames.size()), static_cast<int>(kAmbientInterval)));
  if (k < count) {
    const Candidate chosen = candidates[static_cast<size_t>(k)];
    const std::string name = randomElement(m_random, *chosen.names);
    const gx::GxPoint position = chosen.object ? chosen.object->getMapPosition() : chosen.position;
    playSoundChoice(chosen.object, position, kAmbientPool, name, kPositional | kQuietFloor, chosen.range);
  } else if (k - count < static_cast<int>(levelNames.size())) {
    playSoundChoice(nullptr, gx::GxPoint(), kAmbientPool, levelNames[static_cast<size_t>(k - count)], 0, 0);
  }
}

// Only strictly lower priorities are removed: a request of 2 clears the waiting voices of 0 but
// leaves another request of 2, and playQueuedSound then draws between the two.
void AmbientSoundComponent::queueSound(QueuedSound request) {
  m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                               [&request](const QueuedSound& queued) { return queued.priority < request.priority; }),
                m_queue.end());
  m_queue.push_back(std::move(request));
}

void AmbientSoundComponent::playQueuedSound() {
  if (m_queue.empty()) return;
  // The request is copied before the queue is cleared, and the copy's shared pointer keeps the
  // object alive while its sound starts. Requests that were not drawn are lost.
  const QueuedSound request = m_queue[static_cast<size_t>(drawIndex(m_random, static_cast<int>(m_queue.size())))];
  m_queue.clear();
  if (MapObject* object = request.object.get()) {
    playSoundChoice(object, object->getMapPosition(), request.pool, request.sound, request.flags | kPositional,
                    request.range);
  } else if (request.tile.x == -1 && request.tile.y == -1) {
    playSoundChoice(nullptr, gx::GxPoint(), request.pool, request.sound, request.flags, 0);
  } else {
    playSoundAtTile(request.tile, request.pool, request.sound, request.flags, request.range);
  }
}

// m_activeSounds holds bare pointers, so they have to be cleared while the object can still be
// read. The sound plays on from the place the object had last.
void AmbientSoundComponent::detachMapObject(MapObject* object) {
  if (!object) return;
  for (ActiveSound& sound : m_activeSounds) {
    if (sound.object != object) continue;
    sound.mapPosition = object->getMapPosition();
    sound.object = nullptr;
  }
}

void AmbientSoundComponent::resumeLoops() {
  for (const ActiveSound& sound : m_activeSounds) {
    if (!(sound.flags & kLooping)) continue;
    zqutil::AudioPlayer* player = sound.player;
    player->resume();
    if (sound.flags & kPositional) continue;
    // The shared pointer keeps the player alive for as long as the map runs the action, even if
    // its record is released in the meantime.
    gx::gx_shared_ptr<zqutil::AudioPlayer> held = gx::gxShared(player);
    m_map->runAction(
        gx::GxSequence::createWithTwoActions(SoundFadeAction::createFadeIn(player, false, kLoopFadeSeconds),
                                             solvane::LambdaAction::create([held] { held->resume(); })));
  }
}

void AmbientSoundComponent::pauseLoops() {
  std::vector<ActiveSound> kept;
  for (ActiveSound& sound : m_activeSounds) {
    zqutil::AudioPlayer* player = sound.player;
    if (!(sound.flags & kLooping)) {
      // A one-shot sound leaves the list now while its fade still runs. Its callback is cut first,
      // and the fade is created before releaseSound gives up the record's reference.
      player->setFinishedCallback(nullptr, nullptr);
      m_map->runAction(SoundFadeAction::createFadeOut(player, true, kLoopFadeSeconds));
      releaseSound(sound);
      continue;
    }
    if (sound.flags & kPositional) {
      player->pause();
    } else {
      gx::gx_shared_ptr<zqutil::AudioPlayer> held = gx::gxShared(player);
      m_map->runAction(
          gx::GxSequence::createWithTwoActions(SoundFadeAction::createFadeOut(player, false, kLoopFadeSeconds),
                                               solvane::LambdaAction::create([held] { held->pause(); })));
    }
    // The copy takes over the record's reference to the player, so there is no further retain or
    // release.
    kept.push_back(sound);
  }
  m_activeSounds.swap(kept);
}

// The volume is read before the fade changes it and put back only after the pause, so the restored
// loudness isn't heard. The records stay in m_activeSounds, where resumeLoops finds the looping
// ones at kMsgLevelEndShown.
void AmbientSoundComponent::fadeOutAll() {
  for (const ActiveSound& sound : m_activeSounds) {
    gx::gx_shared_ptr<zqutil::AudioPlayer> held = gx::gxShared(sound.player);
    const float volume = held->getVolume();
    m_map->runAction(gx::GxSequence::create(SoundFadeAction::createFadeOut(held.get(), false, kLevelEndFadeSeconds),
                                            solvane::LambdaAction::create([held] { held->pause(); }),
                                            solvane::LambdaAction::create([held, volume] { held->setVolume(volume); }),
                                            nullptr));
  }
}

void AmbientSoundComponent::onPlayerFinished(zqutil::AudioPlayer* player) {
  for (auto it = m_activeSounds.begin(); it != m_activeSounds.end();) {
    if (it->player != player) {
      ++it;
      continue;
    }
    // The copy keeps the player reachable once the record is erased. erase returns the next
    // element, which is why this branch doesn't step on.
    ActiveSound finished = *it;
    it = m_activeSounds.erase(it);
    finished.player->setFinishedCallback(nullptr, nullptr);
    releaseSound(finished);
  }
}

void AmbientSoundComponent::stopAll() {
  std::vector<ActiveSound> sounds;
  // The list is emptied first and each callback cut before stop, so a player that reports its end
  // cannot reach onPlayerFinished or touch the records being walked.
  sounds.swap(m_activeSounds);
  for (ActiveSound& sound : sounds) {
    sound.player->setFinishedCallback(nullptr, nullptr);
    sound.player->stop();
    releaseSound(sound);
  }
}

void AmbientSoundComponent::releaseSound(ActiveSound& sound) { GX_SAFE_RELEASE_NULL(sound.player); }

}  // namespace vorrak
