/*
 * Keeps a hash table from target to its list of actions and walks it once per frame, stepping each
 * action and removing those that are done. Steps can call back into the manager, so removal has to
 * work in the middle of that walk. Two salvage flags handle this: one keeps the action being
 * stepped alive until its step returns, the other keeps the current entry until the walk has moved
 * past it.
 */
#include "actions/GxActionManager.h"

#include <uthash.h>

#include <cstdlib>

#include "actions/GxAction.h"
#include "base/GxArrayRecord.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "nodes/GxNode.h"

namespace gx {

// One table entry per target. It comes from calloc, so the list, the current action and the flags
// start out as zero.
struct gxActionManagerEntry {
  gxArray* actions;
  GxObject* target;  // retained while the entry exists
  // The update loop's position, kept here so that a removal can correct it from outside the loop.
  unsigned int actionIndex;
  GxAction* currentAction;
  // Set when the current action is removed during its step; it stands for one extra reference that
  // update must release.
  bool currentActionSalvaged;
  bool paused;
  UT_hash_handle hh;
};

GxActionManager::~GxActionManager() { removeAllActions(); }

void GxActionManager::deleteHashElement(gxActionManagerEntry* entry) {
  gxArrayFree(entry->actions);
  // The target is read before the entry is freed. Its release comes last because it may destroy
  // the node, and by then the table no longer refers to it.
  GxObject* target = entry->target;
  HASH_DEL(m_targets, entry);
  free(entry);
  target->release();
}

void GxActionManager::addAction(GxAction* action, GxNode* node, bool paused) {
  GX_ASSERT(action, "");
  GX_ASSERT(node, "");
  if (!action || !node) return;

  GxObject* target = node;
  gxActionManagerEntry* entry = nullptr;
  // The table is keyed by the pointer value itself, so the macro takes the address of a GxObject
  // pointer variable.
  HASH_FIND_PTR(m_targets, &target, entry);
  if (!entry) {
    entry = static_cast<gxActionManagerEntry*>(calloc(1, sizeof(gxActionManagerEntry)));
    entry->paused = paused;
    target->retain();
    entry->target = target;
    HASH_ADD_PTR(m_targets, target, entry);
  }
  if (!entry->actions) {
    entry->actions = gxArrayNew(4);
  } else if (entry->actions->num == entry->actions->max) {
    // The list starts with room for 4 actions and grows here before a fifth is appended.
    gxArrayDoubleCapacity(entry->actions);
  }
  GX_ASSERT(!gxArrayContainsObject(entry->actions, action), "");
  gxArrayAppendObject(entry->actions, action);
  action->startWithTarget(node);
}

void GxActionManager::removeAllActions() {
  for (gxActionManagerEntry* entry = m_targets; entry;) {
    // Read the next link first, since the call below may free this entry.
    auto* next = static_cast<gxActionManagerEntry*>(entry->hh.next);
    removeAllActionsFromTarget(entry->target);
    entry = next;
  }
}

void GxActionManager::removeAllActionsFromTarget(GxObject* target) {
  if (!target) return;
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (!entry) return;
  // Clearing the list drops its references. If update is inside one of these actions, the extra
  // retain keeps that object valid until its step returns.
  if (gxArrayContainsObject(entry->actions, entry->currentAction) && !entry->currentActionSalvaged) {
    entry->currentAction->retain();
    entry->currentActionSalvaged = true;
  }
  gxArrayRemoveAllObjects(entry->actions);
  // The entry update is standing on is only marked here; freeing it would break the walk.
  if (m_currentTarget == entry) {
    m_currentTargetSalvaged = true;
  } else {
    deleteHashElement(entry);
  }
}

void GxActionManager::removeActionAtIndex(unsigned int index, gxActionManagerEntry* entry) {
  GxObject* action = entry->actions->arr[index];
  if (action == entry->currentAction && !entry->currentActionSalvaged) {
    entry->currentAction->retain();
    entry->currentActionSalvaged = true;
  }
  // Later actions move down one slot, so the loop index must follow. If update is at index 2 and
  // index 1 is removed, the index becomes 1 and the loop's increment leads to 2, the next action
  // not yet stepped.
  gxArrayRemoveObjectAtIndex(entry->actions, index, true);
  // May wrap below zero; the pass's increment brings it back.
  if (entry->actionIndex >= index) --entry->actionIndex;
  if (entry->actions->num == 0) {
    if (m_currentTarget == entry) {
      m_currentTargetSalvaged = true;
    } else {
      deleteHashElement(entry);
    }
  }
}

void GxActionManager::removeAction(GxAction* action) {
  if (!action) return;
  // Looked up by the original target because update calls this after stop, so that pointer has to
  // survive stop.
  GxObject* target = action->getOriginalTarget();
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (!entry) {
    engineLog("gx: removeAction: Target not found");
    return;
  }
  unsigned int index = gxArrayGetIndexOfObject(entry->actions, action);
  if (index != kGxArrayNotFound) removeActionAtIndex(index, entry);
}

void GxActionManager::removeActionByTag(int tag, GxObject* target) {
  GX_ASSERT(tag != kGxActionTagInvalid, "");
  GX_ASSERT(target, "");
  if (!target) return;
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (!entry) return;
  for (unsigned int i = 0; i < entry->actions->num; ++i) {
    auto* action = static_cast<GxAction*>(entry->actions->arr[i]);
    if (action->getTag() == tag && action->getOriginalTarget() == target) {
      removeActionAtIndex(i, entry);
      // Leave at once: removing the last action may have freed the entry, and the loop condition
      // would read it.
      return;
    }
  }
}

GxAction* GxActionManager::getActionByTag(int tag, GxObject* target) {
  GX_ASSERT(tag != kGxActionTagInvalid, "");
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (!entry || !entry->actions) return nullptr;
  for (unsigned int i = 0; i < entry->actions->num; ++i) {
    auto* action = static_cast<GxAction*>(entry->actions->arr[i]);
    if (action->getTag() == tag) return action;
  }
  return nullptr;
}

unsigned int GxActionManager::numberOfRunningActionsInTarget(GxObject* target) {
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  return entry && entry->actions ? entry->actions->num : 0;
}

void GxActionManager::pauseTarget(GxObject* target) {
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (entry) entry->paused = true;
}

void GxActionManager::resumeTarget(GxObject* target) {
  gxActionManagerEntry* entry = nullptr;
  HASH_FIND_PTR(m_targets, &target, entry);
  if (entry) entry->paused = false;
}

GxSet* GxActionManager::pauseAllRunningActions() {
  GxSet* paused = gxAutorelease(new GxSet());
  for (gxActionManagerEntry* entry = m_targets; entry; entry = static_cast<gxActionManagerEntry*>(entry->hh.next)) {
    // Targets that were already paused stay out of the set, so passing it to resumeTargets does
    // not wake them.
    if (entry->paused) continue;
    entry->paused = true;
    paused->addObject(entry->target);
  }
  return paused;
}

void GxActionManager::resumeTargets(GxSet* targets) {
  if (!targets) return;
  for (GxObject* target : *targets) resumeTarget(target);
}

void GxActionManager::update(float dt) {
  for (gxActionManagerEntry* entry = m_targets; entry;) {
    m_currentTarget = entry;
    m_currentTargetSalvaged = false;
    if (!entry->paused && entry->actions) {
      // The count is read again each round: steps may add or remove actions.
      for (entry->actionIndex = 0; entry->actionIndex < entry->actions->num; ++entry->actionIndex) {
        entry->currentAction = static_cast<GxAction*>(entry->actions->arr[entry->actionIndex]);
        if (!entry->currentAction) continue;
        entry->currentActionSalvaged = false;
        entry->currentAction->step(dt);
        if (entry->currentActionSalvaged) {
          // Removed during its own step: the extra reference kept it alive until now.
          entry->currentAction->release();
        } else if (entry->currentAction->isDone()) {
          entry->currentAction->stop();
          GxAction* finished = entry->currentAction;
          // Cleared before the removal so that removeActionAtIndex does not take it for an action
          // in mid-step and add a retain that nothing would release.
          entry->currentAction = nullptr;
          removeAction(finished);
        }
        entry->currentAction = nullptr;
      }
    }
    // Read after the steps, which may add or free neighbouring entries, and before this entry
    // itself may be deleted.
    auto* next = static_cast<gxActionManagerEntry*>(entry->hh.next);
    // The count is checked again because a step may remove the last action and then add a new one
    // to the same target.
    if (m_currentTargetSalvaged && entry->actions->num == 0) deleteHashElement(entry);
    entry = next;
  }
  // Outside the walk no entry is current, so later removals free emptied entries directly.
  m_currentTarget = nullptr;
}

}  // namespace gx
