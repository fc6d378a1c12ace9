#ifndef VORRAK_CORE_GAMEMESSAGES_H
#define VORRAK_CORE_GAMEMESSAGES_H

#include <string>

#include "core/Message.h"
#include "data/AbilityProgress.h"

namespace vorrak {

class AbilityData;
class ActorObject;
class BuffData;
class GameObject;
class MapObject;
class Player;
class ScriptMission;
class Unit;

// The messages that carry game objects retain each non-null one until they are destroyed, so
// what a posted message names outlives everyone else's release until it has been delivered.
// None of them can be copied.

/// A map object event; retains the object.
class MapObjectMessage : public Message {
 public:
  MapObjectMessage(int type, int firstValue, int secondValue, MapObject* mapObject);
  ~MapObjectMessage() override;
  MapObjectMessage(const MapObjectMessage&) = delete;
  MapObjectMessage& operator=(const MapObjectMessage&) = delete;

  MapObject* getMapObject() const { return m_mapObject; }

 private:
  MapObject* m_mapObject;
};

/// A sound to play for a map object, in a named sound pool ("objectfx", "vocals").
class MapObjectSoundMessage : public MapObjectMessage {
 public:
  MapObjectSoundMessage(int type, MapObject* mapObject, std::string soundPool, std::string soundName);

  const std::string& getSoundPool() const { return m_soundPool; }
  const std::string& getSoundName() const { return m_soundName; }

 private:
  std::string m_soundPool;
  std::string m_soundName;
};

/// A unit event; retains the unit.
class UnitMessage : public Message {
 public:
  UnitMessage(int type, Unit* unit);
  UnitMessage(int type, int firstValue, int secondValue, Unit* unit);
  ~UnitMessage() override;
  UnitMessage(const UnitMessage&) = delete;
  UnitMessage& operator=(const UnitMessage&) = delete;

  Unit* getUnit() const { return m_unit; }

 private:
  Unit* m_unit;
};

class UnitBoolMessage : public UnitMessage {
 public:
  UnitBoolMessage(int type, int firstValue, int secondValue, Unit* unit, bool flag);
  bool getFlag() const { return m_flag; }

 private:
  bool m_flag;
};

/// One unit acting on another; retains both.
class UnitInteractionMessage : public Message {
 public:
  UnitInteractionMessage(int type, Unit* source, Unit* target, int value);
  ~UnitInteractionMessage() override;
  UnitInteractionMessage(const UnitInteractionMessage&) = delete;
  UnitInteractionMessage& operator=(const UnitInteractionMessage&) = delete;

  Unit* getSource() const { return m_source; }
  Unit* getTarget() const { return m_target; }
  int getValue() const { return m_value; }

 private:
  Unit* m_source;
  Unit* m_target;
  int m_value;
};

/// An interaction aimed at a tile.
class TargetedUnitInteractionMessage : public UnitInteractionMessage {
 public:
  TargetedUnitInteractionMessage(int type, Unit* source, Unit* target, int value, int tileX, int tileY)
      : UnitInteractionMessage(type, source, target, value), m_tileX(tileX), m_tileY(tileY) {}
  int getTileX() const { return m_tileX; }
  int getTileY() const { return m_tileY; }

 private:
  int m_tileX;
  int m_tileY;
};

/// A buff put on or taken from a unit; the buff definition is borrowed, the progress copied.
class UnitBuffMessage : public UnitInteractionMessage {
 public:
  UnitBuffMessage(int type, Unit* source, Unit* target, const BuffData* buffData,
                  const AbilityProgress& abilityProgress);

  const BuffData* getBuffData() const { return m_buffData; }
  const AbilityProgress& getAbilityProgress() const { return m_abilityProgress; }

 private:
  const BuffData* m_buffData;
  AbilityProgress m_abilityProgress;
};

/// A player event; retains the player.
class PlayerMessage : public Message {
 public:
  PlayerMessage(int type, int firstValue, int secondValue, Player* player);
  ~PlayerMessage() override;
  PlayerMessage(const PlayerMessage&) = delete;
  PlayerMessage& operator=(const PlayerMessage&) = delete;

  Player* getPlayer() const { return m_player; }

 private:
  Player* m_player;
};

/// An event between two players; retains both.
class TwoPlayerMessage : public Message {
 public:
  TwoPlayerMessage(int type, int firstValue, int secondValue, Player* firstPlayer, Player* secondPlayer);
  ~TwoPlayerMessage() override;
  TwoPlayerMessage(const TwoPlayerMessage&) = delete;
  TwoPlayerMessage& operator=(const TwoPlayerMessage&) = delete;

  Player* getFirstPlayer() const { return m_firstPlayer; }
  Player* getSecondPlayer() const { return m_secondPlayer; }

 private:
  Player* m_firstPlayer;
  Player* m_secondPlayer;
};

class PlayerMessageBool : public PlayerMessage {
 public:
  PlayerMessageBool(int type, int firstValue, int secondValue, Player* player, bool flag)
      : PlayerMessage(type, firstValue, secondValue, player), m_flag(flag) {}
  bool getFlag() const { return m_flag; }

 private:
  bool m_flag;
};

/// A mission's state changed; the mission is borrowed.
class MissionMessage : public Message {
 public:
  MissionMessage(int type, ScriptMission* mission) : Message(type), m_mission(mission) {}
  ScriptMission* getMission() const { return m_mission; }

 private:
  ScriptMission* m_mission;
};

/// An ability event. The ability and the caster are borrowed; the caster's game object, when
/// it has one, is retained instead.
class AbilityMessage : public Message {
 public:
  AbilityMessage(int type, const AbilityData* ability, ActorObject* caster);
  ~AbilityMessage() override;
  AbilityMessage(const AbilityMessage&) = delete;
  AbilityMessage& operator=(const AbilityMessage&) = delete;

  const AbilityData* getAbility() const { return m_ability; }
  ActorObject* getCaster() const { return m_caster; }
  /// The caster when it is a unit, else null.
  Unit* getCasterUnit() const;

 private:
  const AbilityData* m_ability;
  ActorObject* m_caster;
  GameObject* m_casterObject;  ///< retained
};

}  // namespace vorrak

#endif
