/*
 * Turns damage type numbers into names and icons, and fills the value placeholders of ability
 * texts. The damage type functions share one table lookup, whose null result becomes an empty
 * string or a null pointer in each of them. For a text, each placeholder is cut out, evaluated as
 * a formula for the caster and progress, and written back in the format named after its last bar.
 */
#include "abilities/AbilityDescriptionTexts.h"

#include <algorithm>
#include <cctype>

#include "data/AbilityFormula.h"
#include "data/Localization.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

// The spreads that damage and healing numbers vary by.
constexpr float kDamageSpread = 0.15f;
constexpr float kHealingSpread = 0.10f;

struct DamageTypeTexts {
  const char* nameKey;
  const char* iconFrame;
};

// The result points into a static table indexed by type, so it stays valid. Type 1 keeps a slot of
// null texts so that later types sit at their own index, and it is answered with null like a type
// out of range.
const DamageTypeTexts* findDamageType(int type) {
  static const DamageTypeTexts types[] = {
      {"T_GAME_DAMAGE_PHYSICAL", "icon_dmg_physical"}, {nullptr, nullptr},
      {"T_GAME_DAMAGE_FIRE", "icon_dmg_fire"},         {"T_GAME_DAMAGE_FROST", "icon_dmg_ice"},
      {"T_GAME_DAMAGE_STORM", "icon_dmg_storm"},       {"T_GAME_DAMAGE_ARCANE", "icon_dmg_arcane"},
      {"T_GAME_DAMAGE_HOLY", "icon_dmg_divine"},       {"T_GAME_DAMAGE_SHADOW", "icon_dmg_shadow"},
      {"T_GAME_DAMAGE_POISON", "icon_dmg_poison"},     {"T_GAME_DAMAGE_BLEEDING", "icon_dmg_blood"},
      {"T_GAME_DAMAGE_ACID", "icon_dmg_corrosive"}};
  // The range tests come first, since the last test already indexes the table.
  if (type < 0 || type >= static_cast<int>(sizeof(types) / sizeof(types[0])) || !types[type].nameKey) return nullptr;
  return &types[type];
}

const char* gradeOverlay(int grade) {
  if (grade >= 0 && grade <= 2) return "more_dmg_overlay";
  if (grade >= 4 && grade <= 6) return "less_dmg_overlay";
  if (grade == 7) return "immune_dmg_overlay";
  return nullptr;
}

// Expects the format in lower case. A value of 50 gives "42 - 57" as "damage", because 42.5 and
// 57.5 are truncated; 0.256 gives "25%" as "percent".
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

gx::GxSprite* createDamageTypeIcon(int type, int grade) {
  const DamageTypeTexts* texts = findDamageType(type);
  gx::GxSprite* icon = texts ? createIconSprite(texts->iconFrame) : nullptr;
  const char* overlayFrame = gradeOverlay(grade);
  if (icon && overlayFrame) {
    // When the overlay's frame is not loaded, the icon is still returned without it.
    if (gx::GxSprite* overlay = createIconSprite(overlayFrame)) {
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

std::string formatEffectValueText(const std::string& text, Unit* caster, const AbilityProgress& progress) {
  std::string result = text;
  for (;;) {
    // The search restarts at the front after each replacement. Formatted values contain no braces,
    // so every pass leaves fewer of them and the loop ends.
    const size_t open = result.find('{');
    if (open == std::string::npos) return result;
    size_t close = open + 1;
    // Counting depth lets an expression hold braces of its own: "{a{b}c}" is taken as one
    // placeholder. Without a matching brace, close runs to the end of the text.
    for (int depth = 1; close < result.size(); ++close) {
      if (result[close] == '{') ++depth;
      if (result[close] == '}' && --depth == 0) break;
    }
    if (close >= result.size()) return result;
    const std::string content = result.substr(open + 1, close - open - 1);
    std::string expression = content;
    std::string format;
    // Only the last bar separates the format, so "a|b|percent" evaluates "a|b" as a percentage.
    const size_t bar = content.rfind('|');
    if (bar != std::string::npos) {
      expression = content.substr(0, bar);
      format = content.substr(bar + 1);
      // Taking unsigned char matters, because tolower is undefined for negative values other than
      // EOF.
      std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    const float value = AbilityFormula(expression).getFloat(caster, nullptr, progress);
    // The length covers both braces: in "Deals {x|damage}" open is 6 and close 15, so 10
    // characters are replaced.
    result.replace(open, close - open + 1, formatValue(value, format));
  }
}

}  // namespace vorrak
