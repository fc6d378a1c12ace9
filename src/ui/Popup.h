#ifndef VORRAK_UI_POPUP_H
#define VORRAK_UI_POPUP_H

#include "nodes/GxNode.h"

namespace vorrak {

/// A popup shown on the overlay layer, above every scene.
class Popup : public gx::GxNode {
 public:
  /// The back key: closes the popup as its cancel button would.
  virtual void onBackKey() {}
};

}  // namespace vorrak

#endif
