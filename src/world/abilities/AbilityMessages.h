#ifndef VORRAK_ABILITIES_ABILITYMESSAGES_H
#define VORRAK_ABILITIES_ABILITYMESSAGES_H

#include <memory>
#include <string>
#include <utility>

#include "abilities/AbilityCastingInfo.h"
#include "battle/GameMessages.h"
#include "units/DamageRecord.h"

namespace vorrak {

/// A cast and its resolved targets (125, 126, 128); the target record is shared.
class AbilityTargetMessage : public AbilityMessage {
 public:
  AbilityTargetMessage(int type, ActorObject* caster, std::shared_ptr<AbilityTargetInfo> targetInfo);
  const std::shared_ptr<AbilityTargetInfo>& getTargetInfo() const { return m_targetInfo; }

 private:
  std::shared_ptr<AbilityTargetInfo> m_targetInfo;
};

/// A cast request (124, 127, 129); the record is shared.
class AbilityCastingMessage : public AbilityMessage {
 public:
  AbilityCastingMessage(int type, ActorObject* caster, std::shared_ptr<AbilityCastingInfo> castingInfo);
  const std::shared_ptr<AbilityCastingInfo>& getCastingInfo() const { return m_castingInfo; }

 private:
  std::shared_ptr<AbilityCastingInfo> m_castingInfo;
};

/// Damage (130) or healing (131) applied to a unit; retains the unit and copies the record.
class AbilityDamageMessage : public AbilityCastingMessage {
 public:
  AbilityDamageMessage(int type, ActorObject* caster, std::shared_ptr<AbilityCastingInfo> castingInfo, Unit* target,
                       const DamageRecord& record);
  ~AbilityDamageMessage() override;

  Unit* getTarget() const { return m_target; }
  const DamageRecord& getRecord() const { return m_record; }

 private:
  Unit* m_target;
  DamageRecord m_record;
};

/// An event at a map tile.
class CoordinateMessage : public Message {
 public:
  CoordinateMessage(int type, const Coordinate& coordinate) : Message(type), m_coordinate(coordinate) {}
  const Coordinate& getCoordinate() const { return m_coordinate; }

 private:
  Coordinate m_coordinate;
};

/// A sound to play at a map tile, in a named sound pool ("objectfx").
class CoordinateSoundMessage : public CoordinateMessage {
 public:
  CoordinateSoundMessage(int type, const Coordinate& coordinate, std::string soundPool, std::string soundName)
      : CoordinateMessage(type, coordinate), m_soundPool(std::move(soundPool)), m_soundName(std::move(soundName)) {}
  const std::string& getSoundPool() const { return m_soundPool; }
  const std::string& getSoundName() const { return m_soundName; }

 private:
  std::string m_soundPool;
  std::string m_soundName;
};

}  // namespace vorrak

#endif
