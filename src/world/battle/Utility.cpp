/*
 * Serves the battle and its screens with small helpers that share two pieces of file-level state.
 * One is the battle's random generator with a counter of its accesses; saving and setting its
 * state is what lets a turn be repeated exactly. Effects and decoration draw from the separate
 * global generator, so they cannot shift the battle's sequence. The other is a count of input
 * blocks, which can be set aside and put back. The remaining functions keep nothing between calls
 * and compute costs, ranks, texts, rectangles and angles from their arguments or the engine.
 */
#include "battle/Utility.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/Player.h"
#include "core/RandomGenerator.h"
#include "data/Localization.h"
#include "data/UnitData.h"
#include "framework/services/ad/AdManager.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSprite.h"
#include "units/BaseVisualComponent.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Seeded from the clock when the program starts.
RandomGenerator s_gameRandom;
// Counts requests for the generator, not numbers drawn: a caller that keeps the reference and
// draws three times adds only one.
uint64_t s_randomAccesses = 0;

int s_inputBlocks = 0;
int s_savedInputBlocks = 0;
bool s_inputBlockSuspended = false;

// Experience at which a rank starts: 0, 1000, 3000, 7000 and so on up to 63000 for rank 6. The
// 64-bit shift keeps the product from overflowing an int.
int64_t rankThreshold(int rank) { return 1000 * ((int64_t{1} << rank) - 1); }

// An offset into a span: drawn again until it lies within [0, span].
float anchorOffset(int mode, float span, int centre, int high, int low) {
  // Written as a negation so that NaN is caught too; with NaN no offset would pass the test below
  // and the loop would not end.
  if (!(span > 0.0f)) return 0.0f;
  RandomGenerator& random = RandomGenerator::getGlobal();
  for (;;) {
    float offset;
    if (mode == centre) {
      // Centred on half the span, so a draw between -1 and 1 lands inside and others are repeated.
      // The next two modes fold the curve at one edge, which makes points near that edge the
      // likeliest.
      offset = (span + random.nextGaussian() * span) / 2;
    } else if (mode == high) {
      offset = span - std::fabs(random.nextGaussian() * span);
    } else if (mode == low) {
      offset = std::fabs(random.nextGaussian() * span);
    } else {
      offset = random.nextFloat() * span;
    }
    if (offset >= 0.0f && offset <= span) return offset;
  }
}

}  // namespace

RandomGenerator& Utility::getRandomGenerator() {
  ++s_randomAccesses;
  return s_gameRandom;
}

uint64_t Utility::getRandomGeneratorAccessCount() { return s_randomAccesses; }

void Utility::resetDrawCount() { s_randomAccesses = 0; }

void Utility::setBattleRandomState(uint64_t state) {
  s_randomAccesses = 0;
  s_gameRandom = RandomGenerator(state);
}

uint64_t Utility::getBattleRandomState() { return s_gameRandom.getState(); }

// The movement points are compared first, so a cost they cover gives 0 even for an invalid path.
// Otherwise the whole cost is divided, not just the part beyond them: cost 7 with 2 movement
// points and 3 per action point gives 7 / 3, rounded up to 3.
int Utility::getPathActionPointCost(int pathCost, bool pathValid, const Unit& unit) {
  if (unit.getResource(kResourceMovePoints) >= pathCost) return 0;
  if (!pathValid) return INT_MAX;
  const int perActionPoint = unit.getStat(kStatMovePerActionPoint);
  if (perActionPoint <= 0) return INT_MAX;
  return static_cast<int>(std::ceil(static_cast<float>(pathCost) / static_cast<float>(perActionPoint)));
}

int Utility::getPathActionPointCost(const Path& path, const Unit& unit) {
  return getPathActionPointCost(path.getCost(), path.isValid(), unit);
}

std::string Utility::getFactionName(Player* player) {
  const FactionData* faction = player ? player->getFactionData() : nullptr;
  return faction ? faction->side : std::string();
}

bool Utility::canSelectUnit(Unit* unit) {
  HexMap* map = HexMap::getCurrent();
  HexTile* tile = map && unit ? map->getTile(unit->getTilePosition()) : nullptr;
  if (!tile || tile->isHidden()) return false;
  // The player is converted to the base type the blackboard stores, so that both sides compare as
  // the same kind of pointer.
  return !unit->isHidden() ||
         static_cast<gx::GxObject*>(unit->getPlayer()) == getBlackboard()->getObject(kKeyActivePlayer);
}

int Utility::estimateDamage(Unit*, Unit*, bool, bool) { return 0; }

gx::GxPoint Utility::getEffectAnchorPosition(const gx::GxRect& bounds, int anchorMode,
                                             const std::function<bool(const gx::GxPoint&)>& contains) {
  const float width = bounds.size.width;
  const float height = bounds.size.height;
  gx::GxPoint point;
  for (int attempt = 0; attempt < 10; ++attempt) {
    // The mode holds two independent choices in its halves: 0x42 means right across and middle up.
    // A half that matches none of the listed values draws evenly.
    const float across = anchorOffset(anchorMode & 0x0f, width, 4, 2, 1);
    const float up = anchorOffset(anchorMode & 0xf0, height, 0x40, 0x10, 0x20);
    point = gx::GxPoint(bounds.origin.x + across - width / 2, bounds.origin.y + up);
    // After ten misses the last point is used although the test refused it, so an odd shape cannot
    // hold up the caller.
    if (!contains || contains(point)) break;
  }
  return point;
}

gx::GxPoint Utility::getEffectAnchorPosition(Unit* unit, int anchorMode) {
  BaseVisualComponent* visual = unit ? unit->getVisualComponent() : nullptr;
  gx::GxNode* node = visual ? visual->getNode() : nullptr;
  if (!node) return gx::GxPoint(0.0f, 0.0f);
  // The test captures the visual by pointer, which is enough because it is called only during this
  // call.
  return getEffectAnchorPosition(node->boundingBox(), anchorMode,
                                 [visual](const gx::GxPoint& point) { return visual->containsPoint(point); });
}

// The upper bound is exclusive: 999 is rank 0 and 1000 is rank 1. Negative experience gives rank
// 0, and 127000 or more stays at rank 6.
int Utility::getRankForExperience(int64_t experience) {
  for (int rank = 0; rank <= 6; ++rank) {
    if (experience < rankThreshold(rank + 1)) return rank;
  }
  return 6;
}

// Counts the marks passed within the rank, at about 10, 25, 45 and 70 percent of its span. Rank 1
// runs from 1000 to 3000, with marks near 1200, 1500, 1900 and 2400, so 1600 gives 2 stars.
// Experience beyond the last rank's span gives 4.
int Utility::getRankStars(int64_t experience) {
  const int rank = getRankForExperience(experience);
  const int64_t low = rankThreshold(rank);
  const int64_t span = rankThreshold(rank + 1) - low;
  // The share of the rank's span grows by 0.1, 0.15, 0.2 and 0.25, summed in single precision.
  float share = 0.0f;
  for (int star = 0; star < 4; ++star) {
    share += 0.1f + 0.05f * static_cast<float>(star);
    if (experience < low + static_cast<int64_t>(static_cast<float>(span) * share)) return star;
  }
  return 4;
}

std::string Utility::getRankStarFrame(int rank) { return rank == 5 ? "RanksStar2" : "RanksStar1"; }

std::string Utility::formatNumber(int64_t value) {
  return formatNumber(value, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"));
}

std::string Utility::formatNumber(int64_t value, const std::string& separator) {
  // The magnitude as unsigned, so that the smallest value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string text = value < 0 ? "-" : "";
  // The first group takes the digits left over by threes, or a full three when none are: 1234567
  // starts with "1" and then adds "234" and "567", so no separator ends up in front.
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  text.append(digits, 0, lead);
  for (size_t at = lead; at < digits.size(); at += 3) text.append(separator).append(digits, at, 3);
  return text;
}

std::string Utility::toString(int64_t value) {
  std::ostringstream stream;
  stream << value;
  return stream ? stream.str() : std::string();
}

gx::GxRect Utility::getVisibleRect() {
  const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
  return gx::GxRect(0.0f, 0.0f, size.width, size.height);
}

// Only the height shrinks; the origin stays at (0, 0).
gx::GxRect Utility::getVisibleRectWithoutBanner() {
  gx::GxRect rect = getVisibleRect();
  zqutil::AdManager* ads = zqutil::AdManager::getInstance();
  if (ads->isAdVisible("")) rect.size.height -= ads->getAdSize("").height;
  return rect;
}

// Subtracts the height whether or not a banner is showing, so a layout based on it does not jump
// when one appears.
gx::GxRect Utility::getVisibleRectForAds() {
  gx::GxRect rect = getVisibleRect();
  rect.size.height -= zqutil::AdManager::getInstance()->getAdSize("").height;
  return rect;
}

// Level and upright directions are answered first, which keeps the division away from zero; equal
// points give 180. The arctangent covers only half the circle, so leftward directions add 180 and
// negative results add 360: from (0, 0), the point (-1, 1) gives -45 + 180 = 135 and (1, -1) gives
// 315.
float Utility::getAngle(const gx::GxPoint& from, const gx::GxPoint& to) {
  if (to.y == from.y) return to.x > from.x ? 0.0f : 180.0f;
  if (to.x == from.x) return to.y > from.y ? 90.0f : 270.0f;
  double angle = std::atan((to.y - from.y) / (to.x - from.x)) * 57.29577951308232;
  if (from.x > to.x) angle += 180.0;
  if (angle < 0.0) angle += 360.0;
  GX_ASSERT(!std::isnan(angle), "NaN");
  return static_cast<float>(angle);
}

float Utility::getAngleBetweenNodes(gx::GxNode* from, gx::GxNode* to) {
  return getAngle(from->convertToWorldSpace(from->getPosition()), to->convertToWorldSpace(to->getPosition()));
}

void Utility::scaleToMaxWidth(gx::GxNode* node, float maxWidth) {
  if (!node) return;
  // A width below 1 counts as 1, so an empty node does not divide by zero. With a maximum of 100,
  // a node 200 wide is scaled to 0.5 and one 50 wide stays at 1.
  node->setScale(std::min(maxWidth / std::max(node->getContentSize().width, 1.0f), 1.0f));
}

bool Utility::isVibraSupported() { return false; }

void Utility::setRandomButtonFrame(gx::GxNode* button) {
  if (!button) return;
  // Drawn from the global generator, because a draw from the battle's own would change the state
  // that a replay compares.
  const int number = RandomGenerator::getGlobal().nextIntInRange(1, 3);
  gx::GxSprite* frame =
      gx::GxSprite::createWithSpriteFrameName(("hud_button_frame_0" + std::to_string(number)).c_str());
  if (!frame) return;
  const gx::GxSize size = button->getContentSize();
  frame->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  // The order of -1 puts the frame behind the button's own content. Each call adds another frame
  // and removes none, so call it once for a button.
  button->addChild(frame, -1);
}

void Utility::pushInputBlock() { ++s_inputBlocks; }

// A pop without a push is ignored; a negative count would swallow the next push.
void Utility::popInputBlock() {
  if (s_inputBlocks > 0) --s_inputBlocks;
}

bool Utility::isInputBlocked() { return s_inputBlocks > 0; }

// A second call must do nothing, or it would overwrite the saved count with the current one.
// Pushes made while suspended still block input, counted from zero.
void Utility::suspendInputBlock() {
  if (s_inputBlockSuspended) return;
  s_savedInputBlocks = s_inputBlocks;
  s_inputBlocks = 0;
  s_inputBlockSuspended = true;
}

void Utility::resumeInputBlock() {
  if (!s_inputBlockSuspended) return;
  // The saved count replaces the current one, so pushes and pops made during the suspension are
  // forgotten.
  s_inputBlocks = s_savedInputBlocks;
  s_inputBlockSuspended = false;
}

// Drops the saved count and the suspension as well, so a later resume cannot bring old blocks
// back.
void Utility::resetInputBlock() {
  s_inputBlocks = 0;
  s_savedInputBlocks = 0;
  s_inputBlockSuspended = false;
}

// The default is taken by value so that it can be moved into the result; a value that is found is
// copied and the map stays unchanged.
std::string Utility::findOrDefault(const std::string& key, const std::map<std::string, std::string>& values,
                                   std::string defaultValue) {
  const auto found = values.find(key);
  return found == values.end() ? std::move(defaultValue) : found->second;
}

}  // namespace vorrak
