#ifndef VORRAK_ABILITIES_ABILITYDESCRIPTIONTEXTS_H
#define VORRAK_ABILITIES_ABILITYDESCRIPTIONTEXTS_H

#include <string>
#include <vector>

#include "base/GxGeometry.h"

namespace gx {
class GxNode;
class GxSprite;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

class AbilityData;
class AbilityProgress;
class BuffData;
class Effect;
class Unit;
struct ProcData;

// How abilities describe themselves on the HUD's ability page, the ability information screen
// and the character page: names and icons of damage types, values filled into texts, one-line
// sentences, and the stacked description node. A text key without a text shows the key.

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

/// What the ability targets, with its range and radius; empty for self-targeting abilities, unit
/// abilities of an unknown relation and unknown targeting types.
std::string createAbilityTargetingText(const AbilityData& ability, const AbilityProgress& progress, Unit* caster);
/// Action point and mana costs, cooldown and hit chance (when not certain), joined by ", ".
std::string createAbilityCostText(const AbilityData& ability, const AbilityProgress& progress, Unit* caster);
/// Why the unit cannot use the ability now: a locked slot or level, the unit state that blocks
/// it, the cooldown, the first resource it lacks; empty when it can, or when the unit is dead.
std::string createAbilityUsabilityText(const AbilityData& ability, const AbilityProgress& progress, Unit* unit);

/// Flags of createAbilityTooltipNode.
enum AbilityTooltipFlag : int {
  kTooltipSummary = 1,
  kTooltipDescription = 2,
  kTooltipWithoutTargeting = 16,
};

/// One row of a description block: an icon in the icon column, and the content beside it.
/// The nodes are autoreleased and not yet placed.
struct TooltipRow {
  float indent = 0;
  gx::GxNode* icon = nullptr;
  gx::GxNode* content = nullptr;
};

/// The description node, top to bottom: summary and description (as the flags ask), note,
/// targeting sentence (unless the flags hide it), cost line, then one block per effect the
/// caster can hit with, grouped under headings. Labels are `width` wide; the node's content size
/// covers its stack. Autoreleased.
gx::GxNode* createAbilityTooltipNode(const AbilityData& ability, const AbilityProgress& progress, Unit* caster,
                                     float width, int flags);
/// The rows of one effect: a row per buff an add-buff effect puts on (its name, description,
/// effects and procs), else the effect's description; then the effects of a summoned object's
/// ability. Null when nothing is to be said. `buff` is the buff holding the effect, or null.
gx::GxNode* createEffectTooltipNode(const Effect& effect, const AbilityProgress& progress, Unit* caster,
                                    const BuffData* buff, float width, float indent);
/// The trigger of a proc, its description and the effects of the ability it casts.
gx::GxNode* createProcTooltipNode(const ProcData& proc, const AbilityProgress& progress, Unit* caster, float width);
/// The heading of a group of effects; null for an empty key.
gx::GxNode* createGroupHeaderNode(const std::string& key, float width, float indent);
/// One row per main effect of the ability that has something to say.
void appendAbilityEffectRows(const AbilityData& ability, const AbilityProgress& progress, Unit* caster, float width,
                             std::vector<TooltipRow>& rows, float indent);
/// The rows stacked top to bottom, icons centred in a column `iconColumn` wide and aligned to
/// the row's top, contents vertically centred after it; null for no rows.
gx::GxNode* layoutTooltipRows(const std::vector<TooltipRow>& rows, float iconColumn);
/// Puts the node below everything already in the stacked container, whose size so far is
/// `size`.
void appendNodeBelow(gx::GxNode* node, gx::GxNode* container, gx::GxSize& size);
/// Moves every child of the container by the offset.
void shiftChildren(gx::GxNode* container, const gx::GxPoint& offset);

}  // namespace vorrak

#endif
