#ifndef VORRAK_WORLDMAP_FIFTHSLOTUNLOCK_H
#define VORRAK_WORLDMAP_FIFTHSLOTUNLOCK_H

namespace gx {
class GxNode;
}

namespace vorrak {

class CharacterOverview;

/// The party screens' step after the fifth place was bought: unlocks the row's fifth portrait
/// and, the first time ever, records the unlock as shown (message 270) and plays the unlock
/// effect over the portrait on `layer`. Nothing without the bonus. True when the effect started.
bool playFifthSlotUnlock(gx::GxNode* layer, CharacterOverview* row);

}  // namespace vorrak

#endif
