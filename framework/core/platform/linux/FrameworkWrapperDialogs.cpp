// System dialogs, toasts and links to the desktop.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxCallFunc.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/core/platform/linux/LinuxDesktop.h"
#include "framework/core/platform/linux/NewsView.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "platform/linux/GxGLSurface.h"

extern char** environ;

namespace zqplatform {

namespace {

// These answers mirror the button ids in askInWindow(): 0 for cancel, 1 for default. Callbacks
// receive them as text.
constexpr const char* kCancelAnswer = "0";
constexpr const char* kDefaultAnswer = "1";
constexpr float kToastFontSize = 14;
constexpr float kToastPadding = 8;
/// Least room between a toast and the window's sides.
constexpr float kToastMargin = 16;
constexpr int kToastZOrder = 1000;

// Modal on the main thread; answers as a platform alert would.
std::string askInWindow(const std::string& title, const std::string& message, const std::string& defaultButton,
                        const std::string& cancelButton) {
  // The button entries and the box hold bare pointers into the caller's strings and this vector;
  // these outlive the box because SDL_ShowMessageBox returns only after it has closed.
  std::vector<SDL_MessageBoxButtonData> buttons;
  if (!cancelButton.empty()) {
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, cancelButton.c_str()});
  }
  if (!defaultButton.empty()) {
    // A lone default button also takes the escape key; otherwise that key belongs to the cancel
    // button.
    const Uint32 flags = cancelButton.empty() ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
    buttons.push_back({flags | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, defaultButton.c_str()});
  }
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = SDL_GL_GetCurrentWindow();  // the game's window: the box is modal over it
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(buttons.size());
  box.buttons = buttons.data();
  // Starts below zero so that a box that could not be shown is answered like one closed without a
  // button, and the caller still gets an answer.
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    systemLog("FrameworkWrapper: dialog could not be shown: %s", SDL_GetError());
  }
  // A box closed without a button counts as its escape button.
  if (pressed < 0) pressed = cancelButton.empty() ? 1 : 0;
  return pressed == 1 ? kDefaultAnswer : kCancelAnswer;
}

// Mirrors the dialog's rule for a single button: it is the answer whatever the setting says. The
// setting decides only between two buttons.
std::string answerWithoutWindow(const std::string& defaultButton, const std::string& cancelButton) {
  if (cancelButton.empty()) return kDefaultAnswer;
  if (defaultButton.empty()) return kCancelAnswer;
  return platformSettings().headlessDialogChoosesDefault ? kDefaultAnswer : kCancelAnswer;
}

// Builds a padded box around a label, hangs it on the director's notification node and lets it
// remove itself after the given seconds. Without that node the text goes to the log instead.
void showToast(const std::string& text, float seconds) {
  gx::GxNode* overlay = gx::GxDirector::sharedDirector()->getNotificationNode();
  if (!overlay) {
    systemLog("FrameworkWrapper: toast: %s", text.c_str());
    return;
  }
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), "Helvetica", kToastFontSize);
  if (!label) return;
  // A text wider than the window is wrapped into lines that fit it, margins and padding included.
  const float widest = window.width - 2 * (kToastPadding + kToastMargin);
  // With a window 320 wide the limit is 320 - 2 * (8 + 16) = 272, and a wider label is made again
  // with that width. A window of 48 or less leaves no positive width, so the label stays as it is.
  if (label->getContentSize().width > widest && widest > 0) {
    label = gx::GxLabelTTF::create(text.c_str(), "Helvetica", kToastFontSize, gx::GxSize(widest, 0),
                                   gx::kGxTextAlignmentCenter);
    if (!label) return;
  }
  const gx::GxSize textSize = label->getContentSize();
  gx::GxLayerColor* toast = gx::GxLayerColor::create(gx::gxColor4B{0, 0, 0, 180}, textSize.width + 2 * kToastPadding,
                                                     textSize.height + 2 * kToastPadding);
  // A child's position is relative to its parent, so half the box's size centres the label in it.
  label->setPosition(gx::GxPoint(toast->getContentSize().width / 2, toast->getContentSize().height / 2));
  toast->addChild(label);
  // Centred across the window, its origin 15 percent of the window's height up.
  toast->setPosition(gx::GxPoint((window.width - toast->getContentSize().width) / 2, window.height * 0.15f));
  overlay->addChild(toast, kToastZOrder);
  // The action runs on the toast itself, so it ends together with the node if the overlay drops
  // the toast earlier.
  toast->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(seconds),
      gx::GxCallFunc::create(toast, static_cast<gx::SEL_CallFunc>(&gx::GxNode::removeFromParent))));
}

// Compares what stands before the first "://" without regard to case: "HTTPS" passes, "file" does
// not, and an address without a scheme is refused too.
bool isWebAddress(const std::string& url) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

// False both when there is no surface yet and when it is headless; dialogs, alerts and links then
// take their windowless path.
bool hasDesktopWindow() {
  gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
  return surface && !surface->isHeadless();
}

void FrameworkWrapper::displaySystemDialog(int receiverId, int callbackId, const std::string& title,
                                           const std::string& message, const std::string& defaultButton,
                                           const std::string& cancelButton) {
  // With no button there is nothing to answer, so the callback is not fired at all.
  if (defaultButton.empty() && cancelButton.empty()) return;
  // Captured by value, because the strings are the caller's references and may be gone when the
  // queue runs the block. One answer, "0" or "1", goes to the callback.
  MainDispatchQueue::async([=] {
    const std::string answer = hasDesktopWindow() ? askInWindow(title, message, defaultButton, cancelButton)
                                                  : answerWithoutWindow(defaultButton, cancelButton);
    NativeMessageHandler::fireNativeCallback(receiverId, callbackId, "", {answer});
  });
}

void FrameworkWrapper::displayToast(const std::string& text, int duration) {
  // Duration 1 means the long toast of 5 seconds; any other value gives 3.
  const float seconds = duration == 1 ? 5.0f : 3.0f;
  MainDispatchQueue::async([=] { showToast(text, seconds); });
}

// True means the address was handed to xdg-open, or logged when there is no window; it does not
// tell whether a page really opened.
bool openInBrowser(const std::string& url) {
  if (!isWebAddress(url)) {
    systemLog("FrameworkWrapper: openURL refused: only http and https addresses are opened");
    return false;
  }
  if (!hasDesktopWindow()) {
    systemLog("FrameworkWrapper: openURL: %s", url.c_str());
    return true;
  }
  // No shell: the address reaches xdg-open as one argument whatever it holds.
  char program[] = "xdg-open";
  // posix_spawnp wants pointers to writable characters, hence a copy of the address and a char
  // array for the program name. Arguments are terminated by the null pointer.
  std::string argument = url;
  char* arguments[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) {
    systemLog("FrameworkWrapper: openURL: xdg-open could not be started");
    return false;
  }
  // The child has to be waited for or it would stay a zombie after it ends. A detached thread does
  // that, so the caller is not held up; the exit status is not looked at.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

// Blocks until the box is closed and drops the answer. Unlike displaySystemDialog() it does not go
// through the main queue, so it has to be called on the main thread.
void showDesktopAlert(const std::string& title, const std::string& message, const std::string& button) {
  if (!hasDesktopWindow()) {
    systemLog("FrameworkWrapper: alert: %s: %s", title.c_str(), message.c_str());
    return;
  }
  askInWindow(title, message, button, "");
}

void FrameworkWrapper::openURL(const std::string& url) { openInBrowser(url); }

void FrameworkWrapper::openRateMe(const std::string& appId) {
  const std::string locale = getCurrentLocale();
  // The part before the underscore: "en_US" gives "en", and the path becomes /en/app/id followed
  // by the app's id. A locale without an underscore would be taken whole.
  const std::string language = locale.substr(0, locale.find('_'));
  openURL("https://" + platformSettings().storeHost + "/" + language + "/app/id" + appId);
}

void FrameworkWrapper::share(int receiverId, int callbackId, const std::string& title, const std::string& message,
                             const std::string& imagePath) {
  ShareActivityViewController::createWithReceiver(receiverId, callbackId, title, message, imagePath);
}

}  // namespace zqplatform
