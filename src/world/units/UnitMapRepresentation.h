#ifndef VORRAK_UNITS_UNITMAPREPRESENTATION_H
#define VORRAK_UNITS_UNITMAPREPRESENTATION_H

#include <string>

#include "base/GxSharedPtr.h"
#include "core/MapObject.h"
#include "units/BaseVisualComponent.h"

namespace gx {
class GxAction;
}

namespace vorrak {

class AnimatedSpineNode;
class Unit;

/// The map object that stands on the tiles for a unit and is drawn for it. It switches between
/// the living node, which carries the unit's visual, and the dead node, whose effect skeleton
/// "effects/dying_unit.json" plays the dying, the remains and the revive; it plays the death,
/// despawn, revive and spawn sequences, one-off effect skeletons, and holds the summoning link.
///
/// A unit leaves remains when its definition keeps the body and it is not invincible; any other
/// unit's representation leaves the map after its death.
class UnitMapRepresentation : public MapObject {
 public:
  /// Autoreleased; null when init fails.
  static UnitMapRepresentation* create(Unit* unit);
  using MapObject::init;
  /// Takes the unit's blackboard as parent and the footprint of its definition, stands upright
  /// on the current map, builds both nodes (the living one shown) and listens for 65, 26, 28.
  bool init(Unit* unit);
  /// Leaves the dispatcher; drops the link and the living node's fade-out.
  ~UnitMapRepresentation() override;

  Unit* getUnit() const { return m_unit; }
  /// Its visual, always of the kind units have.
  BaseVisualComponent* getVisualComponent() override {
    return static_cast<BaseVisualComponent*>(GameObject::getVisualComponent());
  }
  /// Copies the definition's footprint offsets; a definition without any covers its own tile.
  void refreshFootprint();
  bool leavesRemains() const;

  void showLivingNode();
  /// Without remains the representation also leaves the map on the next frame (a dead unit
  /// restored from a save).
  void showDeadNode();
  /// The unit's "fade_out", then the remains effect's animation: the remains idle after it, or
  /// the representation leaves the map. While actions are hidden, the end shows at once.
  void despawnUnitWithAnimation(const std::string& animationName);
  /// "die" with remains, else "die-npc".
  void playDeathAnimation();
  /// Leaves the map as a summon vanishing; used when a unit retreats.
  void despawnWithSummonEffect() { despawnUnitWithAnimation("summon"); }
  void revive();
  /// Shows both nodes; a kind other than 0 fades the unit in with the spawn effect of that kind.
  void spawn(int kind);
  /// Kind 2 revive or summon by the unit's side, 3 revive, 4 summon, 5 undead, 6 the unit's own
  /// effect (task 126), 7 companion; others nothing.
  void playSpawnEffect(int kind);
  /// A skeleton played once above the unit, removed 0.1 s after its animation ends.
  void playEffectAnimation(const std::string& skeletonFile, const std::string& animationName,
                           const std::string& skinName);
  /// The beam between a summoned unit and its living summoner; nothing when one exists.
  void createSummonLink();
  /// Retained; shown under the remains on their bone "ATTACH_HIGHLIGHT".
  void setRemainsHighlight(gx::GxNode* node);
  gx::GxNode* getRemainsHighlight() const { return m_remainsHighlight; }
  /// The remains effect's skeleton box; zero without the effect.
  gx::GxRect getRemainsBoundingBox();

  /// Removes the link when a message about a unit it connects arrives.
  void handleEvent(const Message& message) override;

  gx::GxNode* getLivingNode() const { return m_livingNode; }
  gx::GxNode* getDeadNode() const { return m_deadNode; }
  /// Null when its skeleton could not be loaded.
  AnimatedSpineNode* getRemainsEffect() const { return m_remains; }
  gx::GxNode* getShownNode() const { return m_shownNode; }
  MapObject* getSummonLink() const { return m_link.get(); }

 private:
  void show(gx::GxNode* node);
  void stopLivingFadeOut();
  void playVisualState(const char* stateName);

  Unit* m_unit = nullptr;               ///< not retained
  gx::GxNode* m_deadNode = nullptr;     ///< a child
  gx::GxNode* m_livingNode = nullptr;   ///< a child
  AnimatedSpineNode* m_remains = nullptr;  ///< a child of the dead node
  gx::GxNode* m_shownNode = nullptr;
  gx::gx_shared_ptr<gx::GxAction> m_livingFadeOut;
  gx::gx_shared_ptr<MapObject> m_link;
  gx::GxNode* m_remainsHighlight = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
