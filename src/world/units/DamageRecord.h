#ifndef VORRAK_UNITS_DAMAGERECORD_H
#define VORRAK_UNITS_DAMAGERECORD_H

#include <cstdint>

namespace vorrak {

/// What one hit or heal did to a unit's resource; a plain value passed by copy.
struct DamageRecord {
  /// Flag bits.
  enum : int32_t {
    kNoEffect = 0x01,
    kResisted = 0x02,
    kVulnerable = 0x04,
    kImmune = 0x08,
    kCritical = 0x10,
    kFriendlyFire = 0x20,
    kQuiet = 0x40,
  };

  int32_t kind = 0;        ///< resource kind, 0 health
  int32_t damageType = 0;  ///< 0 to 10; -1 in a healing record
  int32_t flags = 0;
  float amount = 0.0f;       ///< applied to the resource
  float baseAmount = 0.0f;   ///< before randomness and the critical factor
  float gradeFactor = 0.0f;  ///< resistance-grade factor; 0 in healing records and records without effect
};

}  // namespace vorrak

#endif
