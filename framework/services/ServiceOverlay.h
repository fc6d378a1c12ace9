#ifndef ZQINTERNAL_SERVICEOVERLAY_H
#define ZQINTERNAL_SERVICEOVERLAY_H

namespace gx {
class GxNode;
}

namespace zqplatform {

/// Puts a service's screen over the game: under the director's notification node when there is
/// one, else as that node itself; true in the second case, where the screen owns the node.
bool showServiceOverlay(gx::GxNode* screen, int zOrder);

/// Takes the screen away again (nothing once the director has ended); `ownsNotificationNode` is
/// what showServiceOverlay answered and is cleared when the screen goes.
void hideServiceOverlay(gx::GxNode* screen, bool& ownsNotificationNode);

}  // namespace zqplatform

#endif
