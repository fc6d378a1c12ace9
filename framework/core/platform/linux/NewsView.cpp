/*
 * Hands a news page to the browser and answers share requests without showing anything; both end
 * in a native callback with empty text, so the waiting receiver can go on.
 */
#include "framework/core/platform/linux/NewsView.h"

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/linux/LinuxDesktop.h"

namespace zqplatform {

// On success the callback is fired before this returns; on failure it comes from the main queue,
// after the alert.
void NewsView::createWithCallbackObject(int receiverId, int callbackId, const std::string& url) {
  if (openInBrowser(url)) {
    closeView(receiverId, callbackId);
    return;
  }
  // As a page that fails to load: the player hears why, and the view closes once it is read.
  MainDispatchQueue::async([=] {
    // The lambda holds copies of the arguments, since it runs after the caller's own may be gone.
    showDesktopAlert("Error", "The news page could not be opened: no web browser could be started.", "OK");
    closeView(receiverId, callbackId);
  });
}

void NewsView::closeView(int receiverId, int callbackId) {
  // Receiver id 0 means that nobody waits for an answer.
  if (receiverId == 0) return;
  NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "");
}

void ShareActivityViewController::createWithReceiver(int receiverId, int callbackId, const std::string& title,
                                                     const std::string& message, const std::string& imagePath) {
  systemLog("FrameworkWrapper: share: no share sheet on this platform");
  MainDispatchQueue::async([=] {
    if (receiverId != 0) NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "");
  });
}

}  // namespace zqplatform
