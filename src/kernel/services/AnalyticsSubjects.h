#ifndef VORRAK_SERVICES_ANALYTICSSUBJECTS_H
#define VORRAK_SERVICES_ANALYTICSSUBJECTS_H

namespace vorrak {

class LevelData;
class UnitData;

// What the game's analytics reads of the objects it reports on. The profile, party
// characters, units, players, battle scene and arena handler implement these.

/// The player's profile.
class IAnalyticsProfile {
 public:
  virtual ~IAnalyticsProfile() = default;
  virtual int getPlayerLevel() const = 0;
  /// The player's consent to analytics; false in a new profile.
  virtual bool isAnalyticsEnabled() const = 0;
  /// 1 while the arena is played.
  virtual int getGameMode() const = 0;
};

/// A side of a battle.
class IAnalyticsPlayer {
 public:
  virtual ~IAnalyticsPlayer() = default;
  /// True for computer-controlled and neutral players.
  virtual bool isAi() const = 0;
};

/// A unit on the battle map.
class IAnalyticsUnit {
 public:
  virtual ~IAnalyticsUnit() = default;
  /// Null when the unit has no definition.
  virtual const UnitData* getUnitData() const = 0;
  virtual const IAnalyticsPlayer* getPlayer() const = 0;
};

/// A party character.
class IAnalyticsCharacter {
 public:
  virtual ~IAnalyticsCharacter() = default;
  /// The unit definition of the character's id; null when there is none.
  virtual const UnitData* getDefinition() const = 0;
};

/// The arena's rules of a battle.
class IAnalyticsArena {
 public:
  virtual ~IAnalyticsArena() = default;
  virtual int getWaveNumber() const = 0;
};

/// The battle scene.
class IAnalyticsBattle {
 public:
  virtual ~IAnalyticsBattle() = default;
  /// The battle's level record.
  virtual const LevelData* getLocationData() const = 0;
  /// Null outside the arena.
  virtual const IAnalyticsArena* getArenaHandler() const = 0;
};

}  // namespace vorrak

#endif
