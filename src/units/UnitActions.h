#ifndef VORRAK_UNITS_UNITACTIONS_H
#define VORRAK_UNITS_UNITACTIONS_H

namespace gx {
class GxFiniteTimeAction;
class GxNode;
}  // namespace gx

namespace vorrak {

/// An instant action that removes the node from its parent, with clean-up, when it runs; to be
/// run on that node.
gx::GxFiniteTimeAction* removeSelf(gx::GxNode* node);
/// Fades the node out over the seconds, then removes it as removeSelf does.
gx::GxFiniteTimeAction* fadeOutAndRemove(gx::GxNode* node, float seconds);

}  // namespace vorrak

#endif
