#ifndef VORRAK_CORE_PLAYER_H
#define VORRAK_CORE_PLAYER_H

#include "core/GameObject.h"

namespace vorrak {

/// One side of a battle. Only its base so far; messages retain players.
class Player : public GameObject {};

}  // namespace vorrak

#endif
