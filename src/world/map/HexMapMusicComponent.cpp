/*
 * Picks the battle's next track from whose turn it is and how many enemy units can be seen. Turn
 * and replay messages set the situation and recount the enemies, and then ask the base for a new
 * track when the mood has to change or nothing is playing. The base gets the name back through
 * getNextTrack, which runs selectMusic. The count must be up to date before that, since
 * selectMusic reads it to move the level. Level end and interstitials fade or stop the music
 * without choosing a track.
 */
#include "map/HexMapMusicComponent.h"

#include <algorithm>
#include <vector>

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/WorldData.h"
#include "map/HexMap.h"
#include "map/MapRandom.h"
#include "map/MapServices.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr float kLevelEndFade = 2.5f;
constexpr float kInterstitialFade = 0.5f;

}  // namespace

HexMapMusicComponent* HexMapMusicComponent::create(HexMap* map) {
  auto* component = new HexMapMusicComponent();
  return gx::gxCreated(component, component->init(map, 0, nullptr) && component->attach(map));
}

HexMapMusicComponent::~HexMapMusicComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool HexMapMusicComponent::attach(gx::GxNode* owner) {
  // Nothing is registered when the base refuses, and create then reports the failure.
  if (!BackgroundMusicComponent::attach(owner)) return false;
  m_map = dynamic_cast<HexMap*>(owner);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const int types[] = {
      kMsgTurnStarted,         kMsgReplayTurn,           kMsgTurnEnded, kMsgUnitLeavesPlay,
      kMsgUnitWithdrawn,       kMsgEnemySpotted,         kMsgLevelEnds, kMsgInterstitialBeforeTurnSwitch,
      kMsgInterstitialShowing, kMsgInterstitialsFinished};
  for (int type : types) bus->addReceiver(this, type, 0);
  return true;
}

void HexMapMusicComponent::countEnemiesInSight() {
  m_enemiesInSight = 0;
  if (!m_currentPlayer) return;
  gx::GxArray* players = Player::getPlayerList(m_map ? m_map->getContext() : nullptr);
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    // Players with relation 1 to the current player count as enemies; units hidden from view are
    // left out.
    if (!player || !Player::hasFactionRelation1(m_currentPlayer, player)) continue;
    for (Unit* unit : player->getUnitsCopy()) {
      if (unit && !unit->isHidden()) ++m_enemiesInSight;
    }
  }
}

void HexMapMusicComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgReplayTurn:
      if (const auto* replay = messageAs(message, kMsgReplayTurn)) {
        m_situation = kReplay;
        m_currentPlayer = replay->getSecondPlayer();
        countEnemiesInSight();
        // A replay does not cut off a track that is already playing.
        if (!isPlaying()) nextTrack();
      }
      break;
    case kMsgTurnStarted:
      if (const auto* turn = messageAs(message, kMsgTurnStarted)) {
        m_currentPlayer = turn->getPlayer();
        // On a computer's turn the player is remembered, but the situation, count and track stay
        // as they were.
        if (m_currentPlayer && m_currentPlayer->isAi()) break;
        m_situation = kHumanTurn;
        countEnemiesInSight();
        const int wanted = m_enemiesInSight > 0 ? 1 : 0;
        // The level starts at -1, so the first human turn asks for a track in any case. With
        // enemies already in sight that call raises the level to 0, and the next one to 1.
        if (m_level != wanted || !isPlaying()) nextTrack();
      }
      break;
    case kMsgTurnEnded:
      if (const auto* turn = messageAs(message, kMsgTurnEnded)) {
        const bool computer = turn->getPlayer() && turn->getPlayer()->isAi();
        m_situation = computer ? kComputerTurnEnded : kHumanTurnEnded;
      }
      break;
    case kMsgLevelEnds:
      m_situation = kOver;
      fadeOutAll(0, kLevelEndFade);
      break;
    case kMsgInterstitialBeforeTurnSwitch:
      fadeOutAll(0, kInterstitialFade);
      break;
    case kMsgInterstitialShowing:
      stopAllNow();
      break;
    default:
      break;
  }
}

std::string HexMapMusicComponent::selectMusic() {
  const int wanted = m_enemiesInSight > 0 ? 1 : 0;
  if (m_level < wanted) {
    ++m_level;
  } else if (m_level > wanted) {
    --m_level;
  }
  const ThemeData* theme = m_map ? m_map->getTheme() : nullptr;
  std::vector<std::string> candidates;
  if (theme && m_situation == kHumanTurn) {
    candidates = m_level == 1 ? theme->music2 : theme->music;
  } else if (theme && m_situation == kReplay && MapServices::get().replayConcernsWatcher()) {
    candidates = theme->music2;
  }
  const std::string& last = getCurrentTrackName();
  // The last track is taken out to avoid playing it twice in a row, but a list with a single track
  // keeps it and repeats.
  if (candidates.size() >= 2 && !last.empty()) {
    candidates.erase(std::remove(candidates.begin(), candidates.end(), last), candidates.end());
  }
  return randomElement(candidates);
}

}  // namespace vorrak
