#ifndef VORRAK_MAP_REORDERCOMPONENT_H
#define VORRAK_MAP_REORDERCOMPONENT_H

#include "core/Component.h"

namespace vorrak {

class GameObject;
class HexMap;

/// Brings a unit's map representation back to its place in the map's draw order when the unit
/// asks with task 22 (after moving, fading, or being restored).
class ReorderComponent : public Component {
 public:
  /// Autoreleased and initialised, or null when init fails.
  static ReorderComponent* create(GameObject* owner, int id, const char* name);
  /// Releases the map.
  ~ReorderComponent() override;

  /// Keeps the owner and retains the current map; registers for task 22.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Task 22: the representation takes its node's position as its map position and is
  /// reordered; nothing when it has no parent node.
  void handleTask(const TaskData& task) override;

 private:
  GameObject* m_owner = nullptr;  ///< a Unit; not retained
  HexMap* m_map = nullptr;        ///< retained
};

}  // namespace vorrak

#endif
