#ifndef GX_ACTIONS_GXACTIONMANAGER_H
#define GX_ACTIONS_GXACTIONMANAGER_H

#include "base/GxObject.h"

namespace gx {

class GxAction;
class GxNode;
class GxSet;
struct gxActionManagerEntry;

/// Owns every running action, steps them each frame by target and removes the finished ones.
/// Actions may add, remove, pause or query actions from inside their own step.
class GxActionManager : public GxObject {
 public:
  GxActionManager() = default;
  ~GxActionManager() override;

  /// Retains the action, files it under the target and starts it at once; `paused` only
  /// matters for a target without actions.
  void addAction(GxAction* action, GxNode* target, bool paused);
  /// The remove operations release without calling stop.
  void removeAllActions();
  void removeAllActionsFromTarget(GxObject* target);
  void removeAction(GxAction* action);
  void removeActionByTag(int tag, GxObject* target);
  /// The first action added with that tag, or null.
  GxAction* getActionByTag(int tag, GxObject* target);
  /// Counts paused actions too.
  unsigned int numberOfRunningActionsInTarget(GxObject* target);
  void pauseTarget(GxObject* target);
  void resumeTarget(GxObject* target);
  /// Autoreleased set of the targets it paused.
  GxSet* pauseAllRunningActions();
  void resumeTargets(GxSet* targets);

  void update(float dt) override;

 private:
  void removeActionAtIndex(unsigned int index, gxActionManagerEntry* entry);
  void deleteHashElement(gxActionManagerEntry* entry);

  gxActionManagerEntry* m_targets = nullptr;
  gxActionManagerEntry* m_currentTarget = nullptr;
  bool m_currentTargetSalvaged = false;
};

}  // namespace gx

#endif
