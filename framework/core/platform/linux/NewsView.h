#ifndef ZQPLATFORM_NEWSVIEW_H
#define ZQPLATFORM_NEWSVIEW_H

#include <string>

namespace zqplatform {

/// The news page. The game has no web view: the page opens in the desktop's browser, which
/// follows its links itself, and the view closes at once, answering as closing it does. When no
/// browser takes the page, an error alert says so first, as for a page that failed to load.
class NewsView {
 public:
  /// Opens `url` outside the game (http and https only), then closes; when it cannot, closes
  /// after the error alert.
  static void createWithCallbackObject(int receiverId, int callbackId, const std::string& url);
  /// Sends (receiver id, callback id, empty text), next frame; nothing for receiver id 0.
  static void closeView(int receiverId, int callbackId);
};

/// The share sheet: there is none on the desktop, so it answers at once, as a sheet does
/// whether an activity was chosen or it was cancelled.
class ShareActivityViewController {
 public:
  static void createWithReceiver(int receiverId, int callbackId, const std::string& title, const std::string& message,
                                 const std::string& imagePath);
};

}  // namespace zqplatform

#endif
