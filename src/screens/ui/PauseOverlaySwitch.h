#ifndef VORRAK_UI_PAUSEOVERLAYSWITCH_H
#define VORRAK_UI_PAUSEOVERLAYSWITCH_H

namespace vorrak {

/// Screens that hand control away (framework dialogs, ads, external pages) suppress the pause
/// overlay, so returning from them does not cover the game; the application clears the switch
/// when it comes back. Main thread only.
void setPauseOverlaySuppressed(bool suppressed);
bool isPauseOverlaySuppressed();
/// False while suppressed, while a scene transition runs, or while the running scene is a
/// PauseableScene that refuses pausing; true otherwise.
bool canShowPauseOverlay();

}  // namespace vorrak

#endif
