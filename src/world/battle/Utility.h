#ifndef VORRAK_BATTLE_UTILITY_H
#define VORRAK_BATTLE_UTILITY_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/GxGeometry.h"
#include "core/Blackboard.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class Path;
class Player;
class RandomGenerator;
class Unit;

/// What the battle and its screens share: the game random generator with its access counter,
/// ranks and stars of experience, number formatting, angles, the visible screen, the input
/// block, and a few node helpers. The blackboard is in core/Blackboard.h, the line of sight in
/// battle/LineOfSight.h; an int or float for the blackboard is boxed as gx::GxInteger or
/// gx::GxFloat.
namespace Utility {

/// The generator of everything that changes a battle, seeded from the clock at start-up. Every
/// call counts one access.
RandomGenerator& getRandomGenerator();
/// Accesses since the last reset (or state set).
uint64_t getRandomGeneratorAccessCount();
void resetDrawCount();
/// Sets the generator's state and resets the access counter.
void setBattleRandomState(uint64_t state);
uint64_t getBattleRandomState();

/// Action points a unit pays to walk a path of that cost: none while its movement points
/// (resource 5) cover the cost; else the cost over its stat 5 rounded up; the largest int for an
/// invalid path or a stat 5 of 0 or less.
int getPathActionPointCost(int pathCost, bool pathValid, const Unit& unit);
/// The same for a path.
int getPathActionPointCost(const Path& path, const Unit& unit);
/// False when the unit's tile on the current map is missing or in the fog, or when the unit is
/// hidden and not the "active.player"'s.
bool canSelectUnit(Unit* unit);
/// The answer of the damage estimate the attack asks for: always 0.
int estimateDamage(Unit* attacker, Unit* defender, bool swapped, bool dealt);
/// The stored side of the player's faction record ("neutral" as it is stored); empty without
/// player or record.
std::string getFactionName(Player* player);
/// A presentation point inside the bounds for an anchor mode: low four bits 4 centre, 2 right,
/// 1 left, else anywhere across; bits 4 to 7 0x10 top, 0x40 middle, 0x20 foot, else anywhere
/// up. Normal and uniform draws of the global generator; up to ten points are drawn until
/// `contains` (when given) accepts one, else the last is taken.
gx::GxPoint getEffectAnchorPosition(const gx::GxRect& bounds, int anchorMode,
                                    const std::function<bool(const gx::GxPoint&)>& contains = nullptr);
/// The same within the bounding box of the unit's visual, tested by its point test; (0, 0)
/// without a visual.
gx::GxPoint getEffectAnchorPosition(Unit* unit, int anchorMode);

/// Rank 0 to 6: the first r with experience below 1000 × (2^(r+1) − 1), else 6.
int getRankForExperience(int64_t experience);
/// Stars 0 to 4 within the experience's rank.
int getRankStars(int64_t experience);
/// "RanksStar2" for rank 5, else "RanksStar1".
std::string getRankStarFrame(int rank);

/// Groups of three digits with the text of "T_GAME_TEXT_NRSEPERATOR" between them.
std::string formatNumber(int64_t value);
/// Groups of three digits with the separator between them; a negative value keeps its sign in
/// front of the grouped magnitude.
std::string formatNumber(int64_t value, const std::string& separator);
/// The integer as a stream writes it.
std::string toString(int64_t value);

/// The window in points; without the banner's height when the default banner is visible; and
/// always without the height the ad manager reports for the banner.
gx::GxRect getVisibleRect();
gx::GxRect getVisibleRectWithoutBanner();
gx::GxRect getVisibleRectForAds();

/// Degrees counter-clockwise from the positive x axis, in [0, 360).
float getAngle(const gx::GxPoint& from, const gx::GxPoint& to);
/// getAngle between the two nodes' positions, each taken through its node-to-world transform.
float getAngleBetweenNodes(gx::GxNode* from, gx::GxNode* to);
/// Scales the node uniformly to at most maxWidth wide, never above 1.
void scaleToMaxWidth(gx::GxNode* node, float maxWidth);
/// Always false: no device vibrates here.
bool isVibraSupported();
/// Puts one of the frames "hud_button_frame_01" to "…_03" (a presentation draw) behind the
/// button's centre; nothing when the frame is missing.
void setRandomButtonFrame(gx::GxNode* button);

/// Input is blocked while pushes outnumber pops; a pop never goes below 0.
void pushInputBlock();
void popInputBlock();
bool isInputBlocked();
/// While the battle is off stage: the count is set aside (once) and zero until resumed.
void suspendInputBlock();
void resumeInputBlock();
void resetInputBlock();

/// The map's value for the key, else the default.
std::string findOrDefault(const std::string& key, const std::map<std::string, std::string>& values,
                          std::string defaultValue);

}  // namespace Utility

}  // namespace vorrak

#endif
