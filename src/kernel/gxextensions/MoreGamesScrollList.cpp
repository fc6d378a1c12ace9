#include "gxextensions/MoreGamesScrollList.h"

#include "framework/services/moregames/platform/MGViewController.h"
#include "gxextensions/GxScrollLayer.h"
#include "menus/GxMenu.h"

namespace vorrak {

void installMoreGamesScrollList() {
  zqplatform::MGViewController::setScrollListFactory([](const gx::GxSize& frame, gx::GxNode* page) {
    GxScrollLayer* list =
        GxScrollLayer::create(frame, GxScrollLayer::kVertical, true, 0, {page}, gx::GxPoint(), gx::GxSize());
    list->setAnchorPoint(gx::GxPoint(0, 0));
    // Before the links' menu, which swallows what it takes: a drag then cancels the link's press.
    list->setTouchPriority(gx::kGxMenuHandlerPriority - 1);
    return list;
  });
}

}  // namespace vorrak
