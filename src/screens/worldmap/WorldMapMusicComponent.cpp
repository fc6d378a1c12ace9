/*
 * Turns world map messages into music changes. Entering the map makes this component the music
 * manager's track provider, and leaving clears it again. In between, a random encounter plays its
 * own cue and stops the track, and later journey or popup messages bring the background music back
 * if nothing is playing.
 */
#include "worldmap/WorldMapMusicComponent.h"

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "sound/BackgroundMusicManager.h"
#include "worldmap/Location.h"

namespace vorrak {

namespace {

// The kind of the location the world map makes for a random encounter.
constexpr int kRandomEncounterLocation = 2;

}  // namespace

WorldMapMusicComponent* WorldMapMusicComponent::create(gx::GxNode* owner) {
  auto* component = new WorldMapMusicComponent();
  return gx::gxCreated(component, component->attach(owner));
}

bool WorldMapMusicComponent::attach(gx::GxNode* owner) {
  // The base class attaches first; if it fails, no message is registered and create gets false.
  if (!MenuMusicComponent::attach(owner)) return false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const int types[] = {kMsgLocationReached,         kMsgJourneyMoved,        kMsgJourneyContinues,
                       kMsgRemoveEncounterLocation, kMsgLocationPopupClosed, kMsgDestinationChosen,
                       kMsgWorldMapEntered,         kMsgWorldMapExiting};
  for (int type : types) bus->addReceiver(this, type, 0);
  // The player may be null, so each use of the cue checks it; without it the encounter still stops
  // the track.
  m_encounterCue =
      gx::gxShared(zqutil::SoundEngine::getInstance()->createPlayer("ui", "bgm/worldmap/cue_map_random_encounter"));
  if (m_encounterCue) m_encounterCue->setLooping(false);
  return true;
}

void WorldMapMusicComponent::handleEvent(const Message& message) {
  BackgroundMusicManager* manager = BackgroundMusicManager::getInstance();
  switch (message.getType()) {
    case kMsgWorldMapEntered:
      manager->setProvider(this);
      manager->syncWithProvider();
      break;
    case kMsgWorldMapExiting:
      manager->clearProvider();
      break;
    case kMsgLocationReached:
      if (const auto* located = messageAs(message, kMsgLocationReached)) {
        const Location* location = located->getValue1();
        // Reaching any other kind of location leaves the music as it is.
        if (location && location->getKind() == kRandomEncounterLocation) {
          if (m_encounterCue) m_encounterCue->play();
          stopTrack();
        }
      }
      break;
    case kMsgJourneyMoved:
      playTrack("bgm/worldmap/cue_map_journey_begins", false);
      break;
    case kMsgRemoveEncounterLocation:
    case kMsgDestinationChosen:
    case kMsgLocationPopupClosed:
    // Several of these messages may follow one another, so they all go through the check in
    // playIfSilent.
    case kMsgJourneyContinues:
      playIfSilent();
      break;
    default:
      break;
  }
}

const std::vector<std::string>& WorldMapMusicComponent::getTrackList() {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<std::string> tracks = {
      "bgm/worldmap/bgm_map_background_1", "bgm/worldmap/bgm_map_background_2", "bgm/worldmap/bgm_map_background_3",
      "bgm/worldmap/bgm_map_background_4"};
  return tracks;
}

void WorldMapMusicComponent::playIfSilent() {
  BackgroundMusicManager* manager = BackgroundMusicManager::getInstance();
  // Syncing only in silence leaves a track that is already playing, such as the journey cue,
  // undisturbed.
  if (!manager->isPlaying()) manager->syncWithProvider();
}

}  // namespace vorrak
