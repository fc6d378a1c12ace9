#ifndef VORRAK_GXEXTENSIONS_TOUCHTAKEOVER_H
#define VORRAK_GXEXTENSIONS_TOUCHTAKEOVER_H

namespace gx {
class GxTouch;
class GxTouchDelegate;
}  // namespace gx

namespace vorrak {

/// Sends the touch as cancelled through the touch dispatcher: every handler holding it lets go.
/// A widget that decides in its touch-began to own a touch calls this and then claims it by
/// answering true.
void cancelTouchForOthers(gx::GxTouch* touch);

/// Makes a touch that others also hold the owner's alone, in the middle of it: every handler
/// holding it gets it cancelled (the owner too), then the owner's targeted handler claims it
/// again and keeps receiving it. Nothing happens for an owner that is not a registered
/// targeted delegate.
void takeOverTouch(gx::GxTouchDelegate* owner, gx::GxTouch* touch);

}  // namespace vorrak

#endif
