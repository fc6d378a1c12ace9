/*
 * Turns ability, effect, buff and proc data into the strings and label nodes of tooltips, with the
 * formulas evaluated for a given caster and progress. Texts are built first, then wrapped in
 * labels and stacked by appendNodeBelow or layoutTooltipRows. Both grow a container from its
 * bottom edge: what it already holds is shifted up and the new piece goes in at the bottom.
 * createAbilityTooltipNode assembles the whole tooltip and calls createEffectTooltipNode, which
 * calls itself for the effects of added buffs and reaches procs and summoned abilities through
 * appendAbilityEffectRows. Parts with nothing to show come back as an empty string or null, and
 * the stacking code skips them.
 */
#include "abilities/AbilityDescriptionTexts.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/DirectEffectSupport.h"
#include "abilities/PassiveModifierSet.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "data/AbilityData.h"
#include "data/AbilityFormula.h"
#include "data/BuffEffectData.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

// The spreads that damage and healing numbers vary by.
constexpr float kDamageSpread = 0.15f;
// Healing varies less than damage: a value of 55 is shown as "49 - 60".
constexpr float kHealingSpread = 0.10f;

// The localization key and sprite frame of one damage type; both are null for a number that has no
// texts.
struct DamageTypeTexts {
  const char* nameKey;
  const char* iconFrame;
};

// The type number is the index into the table, so the order of the entries must not change. Type 1
// is a gap kept as a null pair so that fire stays at 2; it gives null like a number outside 0 to
// 10.
const DamageTypeTexts* findDamageType(int type) {
  static const DamageTypeTexts types[] = {
      {"T_GAME_DAMAGE_PHYSICAL", "icon_dmg_physical"}, {nullptr, nullptr},
      {"T_GAME_DAMAGE_FIRE", "icon_dmg_fire"},         {"T_GAME_DAMAGE_FROST", "icon_dmg_ice"},
      {"T_GAME_DAMAGE_STORM", "icon_dmg_storm"},       {"T_GAME_DAMAGE_ARCANE", "icon_dmg_arcane"},
      {"T_GAME_DAMAGE_HOLY", "icon_dmg_divine"},       {"T_GAME_DAMAGE_SHADOW", "icon_dmg_shadow"},
      {"T_GAME_DAMAGE_POISON", "icon_dmg_poison"},     {"T_GAME_DAMAGE_BLEEDING", "icon_dmg_blood"},
      {"T_GAME_DAMAGE_ACID", "icon_dmg_corrosive"}};
  if (type < 0 || type >= static_cast<int>(sizeof(types) / sizeof(types[0])) || !types[type].nameKey) return nullptr;
  return &types[type];
}

// Grades 0 to 2 mark more damage and 4 to 6 less. Grade 3 and values outside 0 to 7 get no
// overlay.
const char* gradeOverlay(int grade) {
  if (grade >= 0 && grade <= 2) return "more_dmg_overlay";
  if (grade >= 4 && grade <= 6) return "less_dmg_overlay";
  if (grade == 7) return "immune_dmg_overlay";
  return nullptr;
}

// Formats must arrive in lower case, as formatEffectValueText passes them. An empty or unknown
// format prints the bare whole number. With "damage", 50 becomes 42.5 and 57.5 and is shown as "42
// - 57"; with "percent", 0.256 becomes "25%".
std::string formatValue(float value, const std::string& format) {
  if (format == "damage") {
    return std::to_string(truncateToInt(value * (1.0f - kDamageSpread))) + " - " +
           std::to_string(truncateToInt(value * (1.0f + kDamageSpread)));
  }
  if (format == "regeneration") {
    return std::to_string(truncateToInt(value * (1.0f - kHealingSpread))) + " - " +
           std::to_string(truncateToInt(value * (1.0f + kHealingSpread)));
  }
  if (format == "percent") return std::to_string(truncateToInt(value * 100.0f)) + "%";
  return std::to_string(truncateToInt(value));
}

// Label looks: size indexes and palette colours of the description texts.
constexpr int kTextStyle = 0;
constexpr int kSummarySize = 38;
constexpr int kTextSize = 39;
constexpr int kPlainColour = 0;
constexpr int kHeadingColour = 1;
constexpr int kNoteColour = 2;
// Space between the node's texts, the icon column and the indent of grouped effects.
constexpr float kGap = 5.0f;
// Also used as the indent that puts a row without an icon under the text of a row with one.
constexpr float kIconColumn = 20.0f;
constexpr float kGroupIndent = 10.0f;

/// A fixed-width, free-height label aligned to its top left.
gx::GxNode* createLabel(const std::string& text, float width, int colour, int size = kTextSize) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kTextStyle), static_cast<float>(getFontSize(size)),
                             gx::GxSize(width, 0), gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop);
  label->setColor(getTextColor(colour));
  return label;
}

/// Moves what the container holds up by the gap and grows its height.
void appendGap(gx::GxNode* container, gx::GxSize& size, float gap) {
  // Children are placed from the bottom edge, so raising them leaves the free strip below, where
  // the next node goes.
  shiftChildren(container, gx::GxPoint(0.0f, gap));
  size.height += gap;
}

/// An empty container that stacked nodes go into; its content size is set when it is done.
gx::GxNode* createStack() { return gx::GxNode::create(); }

// Only the number, without a percent sign; fractions are dropped, so 0.255 gives "25".
std::string percentOf(float chance) { return std::to_string(truncateToInt(chance * 100.0f)); }

/// The targeting sentence's key; null when the ability has none.
const char* targetingKey(const AbilityData& ability, int radius) {
  switch (ability.targetingType) {
    case kTargetUnit:
      // A relation other than these three has no sentence, and the targeting text then stays
      // empty.
      if (ability.targetRelation == kTargetAnyRelation) return "T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_ANY";
      if (ability.targetRelation == kTargetHostile) return "T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_HOSTILE";
      if (ability.targetRelation == kTargetFriendly) return "T_GAME_UI_ABILITY_DESC_TARGETING_UNIT_FRIENDLY";
      return nullptr;
    case kTargetTile:
      return radius != 0 ? "T_GAME_UI_ABILITY_DESC_TARGETING_TILE_ANY" : "T_GAME_UI_ABILITY_DESC_TARGETING_ANY_NORADIUS";
    case kTargetNova:
      return "T_GAME_UI_ABILITY_DESC_TARGETING_NOVA";
    case kTargetCone:
      return "T_GAME_UI_ABILITY_DESC_TARGETING_CONE";
    case kTargetCorpse:
      return "T_GAME_UI_ABILITY_DESC_TARGETING_CORPSE";
    case kTargetArea:
      return "T_GAME_UI_ABILITY_DESC_TARGETING_ALL_UNITS_IN_RANGE";
    // With radius 0 an empty-tile ability shares the wording of a plain tile ability.
    case kTargetEmptyTile:
      return radius != 0 ? "T_GAME_UI_ABILITY_DESC_TARGETING_EMPTY_TILE"
                         : "T_GAME_UI_ABILITY_DESC_TARGETING_ANY_NORADIUS";
    default:
      return nullptr;
  }
}

/// "<name>: <value>" of a cost line.
std::string costPart(const char* nameKey, const std::string& value) {
  return std::string(getLocalizedText(nameKey)) + ": " + value;
}

/// The blocking state the first active effect that sets one names; empty when none does.
std::string blockingStateText(Unit* unit) {
  constexpr uint32_t kFrozen = 1u << Unit::kFrozen;
  constexpr uint32_t kSilenced = 1u << Unit::kSilenced;
  constexpr uint32_t kStunned = 1u << Unit::kStunned;
  // The order of the active effects decides: if the first one stuns and the second freezes, the
  // text says stunned.
  for (const EffectOnUnit& entry : unit->getActiveEffects()) {
    if (!entry.holder) continue;
    // A fresh set for each effect keeps the bits of one from being taken for those of another. The
    // passive is applied to this scratch set only to read which states it would set.
    PassiveModifierSet modifiers;
    entry.holder->applyPassive(modifiers, unit, entry.source, AbilityCastingInfo(nullptr, entry.progress));
    // Within one effect, frozen is named before silenced and silenced before stunned.
    if (modifiers.stateBits & kFrozen) return getLocalizedText("T_GAME_TOOLTIP_UNITSTATE_FROZEN");
    if (modifiers.stateBits & kSilenced) return getLocalizedText("T_GAME_TOOLTIP_UNITSTATE_SILENCED");
    if (modifiers.stateBits & kStunned) return getLocalizedText("T_GAME_TOOLTIP_UNITSTATE_STUNNED");
  }
  return std::string();
}

}  // namespace

std::string getDamageTypeName(int type) {
  const DamageTypeTexts* texts = findDamageType(type);
  return texts ? getLocalizedText(texts->nameKey) : std::string();
}

std::string getDamageTypeIconName(int type) {
  const DamageTypeTexts* texts = findDamageType(type);
  return texts ? texts->iconFrame : std::string();
}

gx::GxSpriteFrame* getDamageTypeIcon(int type) {
  const DamageTypeTexts* texts = findDamageType(type);
  return texts ? gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(texts->iconFrame) : nullptr;
}

// Null when the type has no texts or its frame is not found. A missing overlay frame still leaves
// the plain icon.
gx::GxSprite* createDamageTypeIcon(int type, int grade) {
  const DamageTypeTexts* texts = findDamageType(type);
  gx::GxSprite* icon = texts ? createIconSprite(texts->iconFrame) : nullptr;
  const char* overlayFrame = gradeOverlay(grade);
  if (icon && overlayFrame) {
    if (gx::GxSprite* overlay = createIconSprite(overlayFrame)) {
      // Both the anchor and the position are the lower left corner, so the overlay lines up with
      // the icon's corner; as its child it moves along with it.
      overlay->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
      overlay->setPosition(gx::GxPoint(0.0f, 0.0f));
      icon->addChild(overlay);
    }
  }
  return icon;
}

gx::GxSprite* createIconSprite(const char* frameName) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
  return frame ? gx::GxSprite::createWithSpriteFrame(frame) : nullptr;
}

// Replaces placeholders of the form {expression|format}, one per pass, until none is left. If the
// expression in "Deals {50|damage}." evaluates to 50, the result is "Deals 42 - 57.". The inserted
// text holds no braces, so a pass can't create new work and the loop ends.
std::string formatEffectValueText(const std::string& text, Unit* caster, const AbilityProgress& progress) {
  std::string result = text;
  for (;;) {
    const size_t open = result.find('{');
    if (open == std::string::npos) return result;
    size_t close = open + 1;
    // Counts the depth so that braces inside the expression don't end the placeholder early: for
    // "{a{b}c}" the content is "a{b}c".
    for (int depth = 1; close < result.size(); ++close) {
      if (result[close] == '{') ++depth;
      if (result[close] == '}' && --depth == 0) break;
    }
    // An opening brace without its closing one stops the replacing; the text from there on is
    // returned as it stands.
    if (close >= result.size()) return result;
    const std::string content = result.substr(open + 1, close - open - 1);
    std::string expression = content;
    std::string format;
    // The last bar separates the format, so the expression itself may contain bars. Without a bar
    // the format stays empty and the plain number is shown.
    const size_t bar = content.rfind('|');
    if (bar != std::string::npos) {
      expression = content.substr(0, bar);
      format = content.substr(bar + 1);
      // The cast to unsigned char matters because std::tolower is undefined for negative values
      // other than EOF.
      std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    const float value = AbilityFormula(expression).getFloat(caster, nullptr, progress);
    result.replace(open, close - open + 1, formatValue(value, format));
  }
}

// The radius both fills its parameter and picks the key, so it must be evaluated before the key is
// chosen. Empty when the ability has no targeting sentence.
std::string createAbilityTargetingText(const AbilityData& ability, const AbilityProgress& progress, Unit* caster) {
  const int range = ability.range.getInt(caster, nullptr, progress);
  const int radius = ability.radius.getInt(caster, nullptr, progress);
  const char* key = targetingKey(ability, radius);
  if (!key) return std::string();
  return textWithParams(key, {{"RANGE", std::to_string(range)}, {"RADIUS", std::to_string(radius)}});
}

// Joins the parts that apply with ", ". Only the resource kinds 1 and 2 are listed, in that order
// because the map is sorted. With costs of both kinds, a cooldown of 3 and a hit chance of 1, the
// line has three parts, as a certain hit is not mentioned.
std::string createAbilityCostText(const AbilityData& ability, const AbilityProgress& progress, Unit* caster) {
  std::vector<std::string> parts;
  for (const auto& cost : ability.getResourceCosts(caster, progress)) {
    if (cost.first == 1) parts.push_back(costPart("T_GAME_RESOURCE_AP", Utility::formatNumber(cost.second)));
    if (cost.first == 2) parts.push_back(costPart("T_GAME_RESOURCE_MANA", Utility::formatNumber(cost.second)));
  }
  const int cooldown = ability.cooldown.getInt(caster, nullptr, progress);
  if (cooldown > 0) parts.push_back(costPart("T_GAME_RESOURCE_COOLDOWN", Utility::formatNumber(cooldown)));
  const float chance = ability.hitChance.getFloat(caster, nullptr, progress);
  if (chance != 1.0f) {
    parts.push_back(costPart("T_GAME_ABILITY_HITCHANCE", Utility::formatNumber(truncateToInt(chance * 100.0f)) + "%"));
  }
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : ", ") + part;
  return line;
}

// Gives the first obstacle found, in the order locked, blocked by a state, on cooldown, short of a
// resource. Empty means that none was found, or that there is no living unit to ask about.
std::string createAbilityUsabilityText(const AbilityData& ability, const AbilityProgress& progress, Unit* unit) {
  if (!unit || !unit->isAlive()) return std::string();
  const int reason = unit->checkAbilityUsable(&ability);
  if (reason == Unit::kSlotDisabled || progress.getLevel() == 0) return getLocalizedText("T_GAME_ABILITY_LOCKED");
  if (reason == Unit::kCastingBlocked) {
    // When no active effect names the state, the checks go on, so a cooldown or a missing resource
    // can still be reported.
    const std::string state = blockingStateText(unit);
    if (!state.empty()) return state;
  }
  if (const int turns = unit->isAbilityOnCooldown(&ability)) {
    return textWithParams("T_GAME_RESOURCE_STILLON_COOLDOWN", {{"COOLDOWN", std::to_string(turns)}});
  }
  for (const auto& cost : ability.getResourceCosts(unit, progress)) {
    // Costs are visited in ascending kind, so if several resources fall short, the lowest kind is
    // named.
    if (unit->getResource(cost.first) < cost.second) {
      return textWithParams("T_GAME_RESOURCE_OUT_OF", {{"RESOURCE", getResourceName(cost.first)}});
    }
  }
  return std::string();
}

// Adds the node at the bottom and updates the size the caller carries along; the caller sets it on
// the container when the stack is done. For heights of 20 and then 30, the first node ends at y =
// 30, the second at 0, and the height is 50. A null node changes nothing, so results that may be
// null can be passed straight in.
void appendNodeBelow(gx::GxNode* node, gx::GxNode* container, gx::GxSize& size) {
  if (!node || !container) return;
  node->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
  const gx::GxSize nodeSize = node->getContentSize();
  size.width = std::max(size.width, nodeSize.width);
  size.height += nodeSize.height;
  // Must come before addChild, or the new node would be shifted as well.
  shiftChildren(container, gx::GxPoint(0.0f, nodeSize.height));
  node->setPosition(gx::GxPoint(0.0f, 0.0f));
  container->addChild(node);
}

void shiftChildren(gx::GxNode* container, const gx::GxPoint& offset) {
  // A container may have no child array yet, in which case there is nothing to move.
  gx::GxArray* children = container ? container->getChildren() : nullptr;
  if (!children) return;
  for (gx::GxObject* object : *children) {
    auto* child = static_cast<gx::GxNode*>(object);
    const gx::GxPoint position = child->getPosition();
    child->setPosition(gx::GxPoint(position.x + offset.x, position.y + offset.y));
  }
}

// Stacks the rows top to bottom, each as high as the taller of its icon and content. The container
// reports a width of 0, so only its height counts when it is stacked further. Null for no rows.
gx::GxNode* layoutTooltipRows(const std::vector<TooltipRow>& rows, float iconColumn) {
  if (rows.empty()) return nullptr;
  gx::GxNode* container = createStack();
  float total = 0.0f;
  for (const TooltipRow& row : rows) {
    const float iconHeight = row.icon ? row.icon->getContentSize().height : 0.0f;
    const float contentHeight = row.content ? row.content->getContentSize().height : 0.0f;
    const float height = std::max(iconHeight, contentHeight);
    shiftChildren(container, gx::GxPoint(0.0f, height));
    total += height;
    float cursor = 0.0f;
    if (row.indent > 0) {
      gx::GxNode* spacer = gx::GxNode::create();
      spacer->setContentSize(gx::GxSize(row.indent, 0.0f));
      container->addChild(spacer);
      // The cursor is what moves the rest of the row to the right; the spacer only takes up the
      // indent's width as a child.
      cursor = row.indent;
    }
    if (row.icon) {
      row.icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      // The icon's top edge meets the top of the row, while the content is centred. With indent
      // 20, column 20, an icon 16 high and content 40 high, the icon's centre is at (30, 32) and
      // the content starts at x = 40 around y = 20.
      row.icon->setPosition(gx::GxPoint(cursor + iconColumn / 2, height - iconHeight / 2));
      container->addChild(row.icon);
      // Advances only for a row with an icon; otherwise the content begins right at the indent.
      cursor += iconColumn;
    }
    if (row.content) {
      row.content->setAnchorPoint(gx::GxPoint(0.0f, 0.5f));
      row.content->setPosition(gx::GxPoint(cursor, height / 2));
      container->addChild(row.content);
    }
  }
  container->setContentSize(gx::GxSize(0.0f, total));
  return container;
}

gx::GxNode* createGroupHeaderNode(const std::string& key, float width, float indent) {
  if (key.empty()) return nullptr;
  TooltipRow row;
  row.indent = indent;
  // The indent is taken off twice, which leaves the same margin on the right as on the left.
  row.content = createLabel(getLocalizedText(key.c_str()), width - 2 * indent, kHeadingColour);
  return layoutTooltipRows({row}, 0.0f);
}

// Appends to the caller's rows in stored order, without grouping. Effects that yield no node are
// left out.
void appendAbilityEffectRows(const AbilityData& ability, const AbilityProgress& progress, Unit* caster, float width,
                             std::vector<TooltipRow>& rows, float indent) {
  for (const auto& effect : ability.effects) {
    if (gx::GxNode* node = createEffectTooltipNode(*effect, progress, caster, nullptr, width - indent, indent)) {
      TooltipRow row;
      row.indent = indent;
      row.content = node;
      rows.push_back(row);
    }
  }
}

gx::GxNode* createProcTooltipNode(const ProcData& proc, const AbilityProgress& progress, Unit* caster, float width) {
  const AbilityData* ability = AbilityData::getById(proc.abilityId);
  // The trigger text and the description get their rows even when the ability is unknown; only the
  // rows of its effects then drop out.
  std::vector<TooltipRow> rows(2);
  rows[0].icon = createIconSprite(proc.getIconName().c_str());
  rows[0].content = createLabel(proc.getTriggerText(), width - kIconColumn, kHeadingColour);
  rows[1].indent = kIconColumn;
  rows[1].content = createLabel(proc.getDescription(caster, progress, ability), width - 2 * kIconColumn, kPlainColour);
  if (ability) appendAbilityEffectRows(*ability, progress, caster, width, rows, kIconColumn);
  return layoutTooltipRows(rows, kIconColumn);
}

// An effect that adds buffs gets one row per known buff, holding its name line, the description,
// its inner effects and its procs. Other effects get a single text row if they have a description.
// Either kind may be followed by the effects of a summoned ability. Null when no row came about.
gx::GxNode* createEffectTooltipNode(const Effect& effect, const AbilityProgress& progress, Unit* caster,
                                    const BuffData* buff, float width, float indent) {
  const std::string description = effect.getDescription(caster, progress, buff);
  const float chance = effect.getHitChance(caster, progress);
  const std::string percent = percentOf(chance);
  const bool onCritical = effect.getApplyCondition() == 1;
  std::vector<TooltipRow> rows;
  if (const auto* addBuff = dynamic_cast<const AddBuffEffect*>(&effect)) {
    for (const std::string& id : addBuff->buffIds) {
      const BuffData* added = BuffData::getById(id);
      // Ids without a definition are passed over, so an effect whose buffs are all unknown doesn't
      // show its description either.
      if (!added) continue;
      gx::GxNode* stack = createStack();
      gx::GxSize size(width - kIconColumn, 0.0f);
      if (!added->nameKey.empty()) {
        std::string line = textWithParams(chance == 1.0f ? "T_GAME_ABILITY_BUFFNAME_NOCHANCE"
                                                         : "T_GAME_ABILITY_BUFFNAME_CHANCE",
                                          {{"BUFFNAME", added->getName()},
                                           {"BUFFCHANCE", percent},
                                           {"TURNS", std::to_string(added->duration)}});
        if (onCritical) line = std::string(getLocalizedText("T_GAME_UI_ABILITY_DESC_ON_CRIT")) + " " + line;
        appendNodeBelow(createLabel(line, width - 2 * kIconColumn, kHeadingColour), stack, size);
      }
      if (!description.empty()) {
        appendNodeBelow(createLabel(description, width - 2 * kIconColumn, kPlainColour), stack, size);
      }
      // Recursion: the inner effects are described with this buff as their context, in the width
      // left beside the icon.
      for (const auto& inner : added->effects) {
        appendNodeBelow(createEffectTooltipNode(*inner, progress, caster, added, width - kIconColumn, 0.0f), stack,
                        size);
      }
      for (const Proc& proc : added->procs) {
        appendNodeBelow(createProcTooltipNode(proc.data, progress, caster, width - kIconColumn), stack, size);
      }
      // Set only after all parts are stacked, because layoutTooltipRows reads this height to place
      // the row.
      stack->setContentSize(size);
      TooltipRow row;
      row.indent = indent;
      row.icon = added->iconFrame.empty() ? nullptr : createIconSprite(added->iconFrame.c_str());
      row.content = stack;
      rows.push_back(row);
    }
  } else if (!description.empty()) {
    std::string text = description;
    if (onCritical) text = std::string(getLocalizedText("T_GAME_UI_ABILITY_DESC_ON_CRIT")) + " " + text;
    // The chance is prepended last and so stands before the critical-hit wording.
    if (chance != 1.0f) text = textWithParams("T_GAME_ABILITY_BUFFCHANCE", {{"BUFFCHANCE", percent}}) + text;
    TooltipRow row;
    row.indent = indent;
    row.icon = effect.createIcon();
    row.content = createLabel(text, width - kIconColumn, kPlainColour);
    rows.push_back(row);
  }
  if (const AbilityData* summoned = effect.getSummonedAbility()) {
    appendAbilityEffectRows(*summoned, progress, caster, width, rows, indent);
  }
  return layoutTooltipRows(rows, kIconColumn);
}

// Summary and description appear only when their flags ask for them, whereas targeting appears
// unless its flag turns it off. Note, costs and effects don't depend on the flags. The result is
// never laid out from a null part, as empty sections are left out together with their gap.
gx::GxNode* createAbilityTooltipNode(const AbilityData& ability, const AbilityProgress& progress, Unit* caster,
                                     float width, int flags) {
  gx::GxNode* node = createStack();
  gx::GxSize size;
  bool opened = false;
  if ((flags & kTooltipSummary) && !ability.summaryKey.empty()) {
    appendNodeBelow(createLabel(getLocalizedText(ability.summaryKey.c_str()), width, kPlainColour, kSummarySize),
                    node, size);
    opened = true;
  }
  if ((flags & kTooltipDescription) && !ability.descriptionKey.empty()) {
    const std::string text = formatEffectValueText(getLocalizedText(ability.descriptionKey.c_str()), caster, progress);
    appendNodeBelow(createLabel(text, width, kPlainColour), node, size);
    opened = true;
  }
  // One gap closes the summary and description together, so none appears when both are missing.
  if (opened) appendGap(node, size, kGap);
  if (!ability.noteKey.empty()) {
    appendNodeBelow(createLabel(getLocalizedText(ability.noteKey.c_str()), width, kNoteColour), node, size);
    appendGap(node, size, kGap);
  }
  if (!(flags & kTooltipWithoutTargeting)) {
    const std::string targeting = createAbilityTargetingText(ability, progress, caster);
    if (!targeting.empty()) {
      appendNodeBelow(createLabel(targeting, width, kPlainColour), node, size);
      appendGap(node, size, kGap);
    }
  }
  const std::string cost = createAbilityCostText(ability, progress, caster);
  if (!cost.empty()) {
    appendNodeBelow(createLabel(cost, width, kPlainColour), node, size);
    appendGap(node, size, kGap);
  }
  // Effects that can hit, ungrouped first, then each group under its heading; std::map orders
  // the keys by bytes.
  std::map<std::string, std::vector<const Effect*>> groups;
  for (const auto& effect : ability.effects) {
    // Effects with no chance to hit are dropped here, so a group made up only of those gets no
    // heading.
    if (effect->getHitChance(caster, progress) > 0) groups[effect->getGroupKey()].push_back(effect.get());
  }
  for (const auto& group : groups) {
    // The empty key belongs to effects without a group and sorts before the others; these get
    // neither heading nor indent.
    const bool grouped = !group.first.empty();
    if (grouped) {
      gx::GxNode* gap = gx::GxNode::create();
      gap->setContentSize(gx::GxSize(0.0f, kGap));
      appendNodeBelow(gap, node, size);
      appendNodeBelow(createGroupHeaderNode(group.first, width, 0.0f), node, size);
    }
    for (const Effect* effect : group.second) {
      appendNodeBelow(createEffectTooltipNode(*effect, progress, caster, nullptr, width, grouped ? kGroupIndent : 0.0f),
                      node, size);
    }
  }
  node->setContentSize(size);
  return node;
}

}  // namespace vorrak
