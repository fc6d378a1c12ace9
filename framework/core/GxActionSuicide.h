#ifndef ZQUTIL_GXACTIONSUICIDE_H
#define ZQUTIL_GXACTIONSUICIDE_H

#include "actions/GxActionInstant.h"

namespace gx {
class GxNode;
}

namespace zqutil {

/// An instant action that removes its target from its parent, with cleanup, when it starts; at
/// the end of a sequence the node leaves exactly when the sequence reaches it. Copies and reverses
/// are plain instant actions.
class GxActionSuicide : public gx::GxActionInstant {
 public:
  /// Autoreleased.
  static GxActionSuicide* create();
  /// Also sets `*clearedPointer` to null when it runs, so its owner forgets the node it drops;
  /// the pointer must outlive the action.
  static GxActionSuicide* create(gx::GxNode** clearedPointer);

  void startWithTarget(gx::GxNode* target) override;

 private:
  gx::GxNode** m_clearedPointer = nullptr;
};

}  // namespace zqutil

#endif
