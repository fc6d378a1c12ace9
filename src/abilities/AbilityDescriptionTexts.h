#ifndef VORRAK_ABILITIES_ABILITYDESCRIPTIONTEXTS_H
#define VORRAK_ABILITIES_ABILITYDESCRIPTIONTEXTS_H

#include <string>

namespace gx {
class GxSprite;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

class AbilityProgress;
class Unit;

/// The localised name of damage types 0 to 10; empty for type 1 (no type) and any other.
std::string getDamageTypeName(int type);
/// The icon frame name of a damage type; empty for type 1 and any type outside 0 to 10.
std::string getDamageTypeIconName(int type);
/// The icon's frame from the sprite-frame cache; null when the type has none or it is not loaded.
gx::GxSpriteFrame* getDamageTypeIcon(int type);
/// An autoreleased sprite of the type's icon with the overlay of a resistance grade (0 to 2 more
/// damage, 4 to 6 less, 7 immune, any other none) as its child; null without an icon.
gx::GxSprite* createDamageTypeIcon(int type, int grade);
/// An autoreleased sprite of the frame; null when the frame is not loaded.
gx::GxSprite* createIconSprite(const char* frameName);
/// The text with each "{expression|format}" replaced by the expression's value for the caster
/// and the progress: "damage" gives a range of ±15 %, "regeneration" of ±10 %, "percent" the
/// value × 100 and "%", anything else the value; all truncated toward zero. A "{" without its
/// "}" ends the replacing.
std::string formatEffectValueText(const std::string& text, Unit* caster, const AbilityProgress& progress);

}  // namespace vorrak

#endif
