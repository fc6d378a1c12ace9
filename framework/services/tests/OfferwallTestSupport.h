#ifndef ZQINTERNAL_TESTS_OFFERWALLTESTSUPPORT_H
#define ZQINTERNAL_TESTS_OFFERWALLTESTSUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include "GxDirector.h"
#include "MoreGamesTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "framework/services/virtualcurrency/platform/OfferwallScreen.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"
#include "menus/GxMenuItem.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"
#include "shaders/GxGLStateCache.h"

namespace zqtest {

/// Hears the game's side of the virtual-currency service as "closed <module>" and
/// "update <module> <amount>".
class CurrencyLog : public zqutil::VirtualCurrencyDelegate {
 public:
  void onCurrencyUpdate(const std::string& moduleId, int amount) override {
    heard.push_back("update " + moduleId + " " + std::to_string(amount));
  }
  void onOfferwallClosed(const std::string& moduleId) override { heard.push_back("closed " + moduleId); }
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(heard);
    return taken;
  }
  std::vector<std::string> heard;
};

/// The offerwall services on a fresh writable folder (ledgers, user defaults), with the
/// offerwall settings restored afterwards and the director taking touches.
class OfferwallTest : public ServiceTest {
 protected:
  using Items = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    ServiceTest::SetUp();
    // The screens draw their texts into textures.
    gx::GxSurfaceOptions options;
    options.headless = true;
    gx::GxGLSurface::openShared(options)->makeCurrent();
    gx::glStateInvalidateCache();
    director->setOpenGLView(gx::GxEGLView::sharedOpenGLView());
    m_settings = zqplatform::offerwallSettings();
    zqplatform::offerwallSettings().catalogueFile.clear();
    zqplatform::offerwallSettings().rewardServerUrl.clear();
  }
  void TearDown() override {
    if (zqplatform::OfferwallScreen* screen = zqplatform::OfferwallScreen::shownScreen()) screen->close();
    zqutil::VirtualCurrencyManager::purgeInstance();
    settle();  // the backends' dispose
    zqplatform::offerwallSettings() = m_settings;
    ServiceTest::TearDown();
  }
  /// A new manager with the items (module declarations first), the log as its global
  /// delegate, initialised and its backends set up.
  zqutil::VirtualCurrencyManager* configure(const Items& items) {
    zqutil::VirtualCurrencyManager::purgeInstance();
    settle();
    zqutil::VirtualCurrencyManager* manager = zqutil::VirtualCurrencyManager::getInstance();
    for (const auto& [key, value] : items)
      if (key.rfind("module.", 0) == 0) manager->setItemData(key, value);
    for (const auto& [key, value] : items)
      if (key.rfind("module.", 0) != 0) manager->setItemData(key, value);
    manager->addDelegate(&game);
    manager->initialize();
    settle();
    return manager;
  }
  /// Writes the catalogue and names it in the settings.
  void useCatalogue(const std::string& json) {
    zqplatform::offerwallSettings().catalogueFile = folder.scratch().write("offers.json", json);
  }
  /// Frames that do not move the clock: queued work and answers run, no timer becomes due.
  void settle(int frames = 4) {
    for (int i = 0; i < frames; ++i) tick(0);
  }
  /// A tap on the middle of the item, through the view as a player's.
  void tap(gx::GxMenuItem* item) {
    ASSERT_NE(item, nullptr);
    const gx::GxRect box = item->boundingBox();
    const gx::GxPoint middle = item->getParent()->convertToWorldSpace(gx::GxPoint(box.getMidX(), box.getMidY()));
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    intptr_t id = 0;
    float x = middle.x * view->getScaleX();
    float y = (director->getWinSize().height - middle.y) * view->getScaleY();
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
  }

  WritableFolder folder;
  CurrencyLog game;

 private:
  zqplatform::OfferwallSettings m_settings;
};

}  // namespace zqtest

#endif
