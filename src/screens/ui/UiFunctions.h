#ifndef VORRAK_UI_UIFUNCTIONS_H
#define VORRAK_UI_UIFUNCTIONS_H

#include <string>

namespace gx {
class GxNode;
class GxSize;
class GxSprite;
}  // namespace gx

namespace vorrak {

/// The decimal text of the value; empty when the stream fails.
std::string intToString(const int& value);

/// How much wider than 5:3 the visible screen is: 1 − (5/3 − width / height) × 0.5, so 5:3
/// gives 1, 4:3 0.8333 and 16:9 1.0556. Logged on every call.
float getScreenAspectScale();

/// Fades the node out over 0.5 s (sine ease-in), then removes it from its parent.
void fadeOutAndRemove(gx::GxNode* node);

/// Switches colour and opacity cascading on for every node of the tree that carries colour, so
/// one fade or tint of the root reaches all of them.
void enableCascading(gx::GxNode* tree);

/// A sprite of the named frame of the shared frame cache, autoreleased; an empty sprite when the
/// cache has no such frame, so a missing picture shows nothing instead of failing.
gx::GxSprite* spriteOrEmpty(const std::string& frameName);

/// Loads the sheet into the shared frame cache unless the cache holds the frame already: for a
/// screen reached on a road whose loading scene did not bring that sheet.
void loadSheetUnlessFramePresent(const std::string& frameName, const std::string& sheetPath);

/// The glow behind a card of that size: a little larger than the card, centred on it.
gx::GxSprite* makeCardGlow(const gx::GxSize& card);

}  // namespace vorrak

#endif
