/*
 * Shows the cached page from the "mg" folder and sends the module's answer, at once when there is
 * nothing to show and otherwise through onPlayButtonClicked. One file-wide pointer holds the page
 * on screen, so every backend instance shares it. displayMoreGames deletes the renamed copy, lets
 * hasContent make it anew from the current index.html, and only then creates the page.
 */
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"

#include <cstdio>
#include <filesystem>

#include "files/GxFileUtils.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "platform/linux/GxGLSurface.h"

namespace zqplatform {

namespace {

namespace fs = std::filesystem;

MGViewController* g_shownPage = nullptr;  // retained while shown

std::string folderPath() { return gx::GxFileUtils::sharedFileUtils()->getWritablePath() + "mg/"; }

// Takes the shown page off the screen and lets it go.
void takeDownPage() {
  if (!g_shownPage) return;
  MGViewController* page = g_shownPage;
  // Cleared before dismiss, so a call that comes back here meanwhile finds no page and the
  // reference is released once.
  g_shownPage = nullptr;
  page->dismiss();
  page->release();
}

bool pageIsShown() {
  // A set showPage decides alone; the window is asked only when it is unset.
  if (moreGamesSettings().showPage) return *moreGamesSettings().showPage;
  gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
  return surface && !surface->isHeadless();
}

}  // namespace

std::shared_ptr<PlatformBackend> MoreGamesBackendRichMoreGames::create(const std::string& moduleId,
                                                                       const ItemDictionary& items) {
  return std::make_shared<MoreGamesBackendRichMoreGames>(moduleId);
}

std::string MoreGamesBackendRichMoreGames::localIndexPath() { return folderPath() + "index.html"; }

std::string MoreGamesBackendRichMoreGames::localRenamedPath() {
  // The "?" is part of the file name on disk: package "a.b" gives "mg/index?source=a.b&.html".
  return folderPath() + "index?source=" + FrameworkWrapper::getPackageName() + "&.html";
}

bool MoreGamesBackendRichMoreGames::hasContent() {
  std::error_code error;
  if (!fs::exists(localIndexPath(), error)) return false;
  const std::string copy = localRenamedPath();
  // An existing copy is kept, even an outdated one, which is why displayMoreGames removes it
  // first.
  if (!fs::exists(copy, error)) {
    fs::copy_file(localIndexPath(), copy, error);
    if (error) systemLog("ERROR COPYING INDEX.HTML");
  }
  return fs::exists(copy, error);
}

void MoreGamesBackendRichMoreGames::displayMoreGames() {
  std::error_code error;
  if (fs::exists(localIndexPath(), error) && fs::exists(localRenamedPath(), error)) {
    if (!fs::remove(localRenamedPath(), error) || error) systemLog("ERROR DELETING INDEX.HTML");
  }
  MoreGamesThread::Job job = MoreGamesThread::makeJob();
  if (!hasContent() || (!g_shownPage && !pageIsShown())) {
    MoreGamesThread::start(std::move(job));
    onPlayButtonClicked(m_moduleIdentifier);
    return;
  }
  // The page already up still owes its answer, so the job is dropped without a download.
  if (g_shownPage) return;
  MGViewController* page = MGViewController::create(m_moduleIdentifier);
  if (!page) {
    MoreGamesThread::start(std::move(job));
    onPlayButtonClicked(m_moduleIdentifier);
    return;
  }
  page->setCallbackIdentifier(m_moduleIdentifier);
  // This reference is given back in takeDownPage.
  page->retain();
  g_shownPage = page;
  page->show();
  MoreGamesThread::start(std::move(job));
}

void MoreGamesBackendRichMoreGames::dispose() {
  m_moduleIdentifier.clear();
  takeDownPage();
}

void MoreGamesBackendRichMoreGames::onPlayButtonClicked(const std::string& moduleId) {
  // Answers first, because moduleId is a reference that must still be valid when it is read.
  MoreGamesManager::fireOnPlayButtonClicked(moduleId);
  takeDownPage();
}

MGViewController* MoreGamesBackendRichMoreGames::shownPage() { return g_shownPage; }

}  // namespace zqplatform
