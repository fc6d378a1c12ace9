#ifndef GX_PLATFORM_LINUX_GXGAMECONTROLLER_H
#define GX_PLATFORM_LINUX_GXGAMECONTROLLER_H

union SDL_Event;

namespace gx {

class GxKeypadDispatcher;

/// Controller keys the game's screens read: a step down or left, a step up or right.
constexpr int kGxControllerKeyDecrease = 5;
constexpr int kGxControllerKeyIncrease = 6;

/// The key an SDL game-controller button stands for: the d-pad's down and left and the left
/// shoulder are 5, up, right and the right shoulder 6; -1 for a button the game does not read.
int gxControllerKeyForButton(int button);

/// Opens SDL's game-controller subsystem, so plugged-in controllers announce themselves;
/// false (and a log line) when it cannot.
bool gxOpenGameControllers();

/// Handles one SDL game-controller event; false for any other event. Devices are opened when
/// they arrive and closed when they go; buttons reach the dispatcher's delegates as controller
/// keys, and the back button going down as the back key; the left stick moves the first
/// record's first axis pair and the right stick its second, up and right positive.
bool gxHandleControllerEvent(const SDL_Event& event, GxKeypadDispatcher* dispatcher);

/// Escape (or a keyboard's back key) going down, not repeated, goes to the dispatcher as the
/// back key (to the latest delegate that handles it); true when the event was such a key.
bool gxHandleBackKeyEvent(const SDL_Event& event, GxKeypadDispatcher* dispatcher);

}  // namespace gx

#endif
