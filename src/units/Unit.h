#ifndef VORRAK_UNITS_UNIT_H
#define VORRAK_UNITS_UNIT_H

#include "core/ActorObject.h"
#include "core/GameObject.h"

namespace vorrak {

/// A unit on the battle map: a game object with an actor id. Only its bases so far; messages
/// retain units and look casters up as units.
class Unit : public GameObject, public ActorObject {};

}  // namespace vorrak

#endif
