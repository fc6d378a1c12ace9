#ifndef VORRAK_BATTLE_INTERACTIONRANGE_H
#define VORRAK_BATTLE_INTERACTIONRANGE_H

#include <string>

#include "core/Component.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class HexMap;
class RangeBorder;
class RangeBorderBackground;

/// Draws one of a unit's ranges on the map, a fill and an outline fading in and out, with every
/// tile of it marked (28). The ranges are arrays of tiles in the unit's context: its fire range
/// (task 24), the reach of the ability being aimed (25) and a channelled cast's impact preview
/// (26); a = 1 shows, a = 0 hides. The nodes are built again only after tasks 25, 26, 58 or 69.
class InteractionRange : public Component {
 public:
  /// Autoreleased, or null for a null owner.
  static InteractionRange* create(GameObject* owner, int id, const char* name);
  ~InteractionRange() override;

  /// Retains the current map and registers for tasks 24, 25, 26, 58 and 69.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Lets go of the nodes and the map.
  void dispose() override;
  void handleTask(const TaskData& task) override;

  /// Builds the nodes of the range task's array first when they are outdated; else shows those
  /// built last, whatever range they were built for.
  void show(int rangeTask);
  void hide();

  /// Null when the last build found no array.
  RangeBorder* getOutline() const { return m_outline; }
  RangeBorderBackground* getBackground() const { return m_background; }
  bool needsRebuild() const { return m_rebuild; }
  /// The context key of the last built range.
  const std::string& getKey() const { return m_key; }

 private:
  void rebuild(int rangeTask);
  /// The owner's array under the key of the last built range; null when it holds none.
  gx::GxArray* getTiles() const;
  void markTiles(bool marked) const;

  GameObject* m_owner = nullptr;
  RangeBorder* m_outline = nullptr;              ///< retained
  RangeBorderBackground* m_background = nullptr;  ///< retained
  bool m_rebuild = true;
  HexMap* m_hexMap = nullptr;  ///< retained
  std::string m_key;
};

}  // namespace vorrak

#endif
