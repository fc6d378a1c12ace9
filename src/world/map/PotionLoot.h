#ifndef VORRAK_CORE_POTIONLOOT_H
#define VORRAK_CORE_POTIONLOOT_H

namespace vorrak {

class InteractableObject;

/// The interactable object of a dropped potion: kind 1 health (loot kind 3), 2 mana (loot kind
/// 4); autoreleased. Null for any other kind or when the object cannot be made.
InteractableObject* createPotionObject(int kind);

}  // namespace vorrak

#endif
