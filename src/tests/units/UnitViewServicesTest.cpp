/*
 * Checks two queries of the view services against a unit from the fixture: which effect
 * definitions stand behind its active effects, and whether a save state carries an ability cast
 * chunk inside its component chunk.
 */
#include <gtest/gtest.h>

#include "UnitTestSupport.h"
#include "core/ChunkTypes.h"
#include "data/BuffEffectData.h"
#include "units/UnitSaveState.h"
#include "units/UnitViewServices.h"

namespace vorrak::test {
namespace {

using UnitViewServicesTest = UnitTest;

TEST_F(UnitViewServicesTest, TheFiguresReadTheUnitsEffectsAndSaveStateFromTheUnit) {
  UnitViewServices& view = UnitViewServices::get();
  Unit* knight = makeUnit(0);
  std::vector<BuffData>& buffs = makeBuffs(2);
  knight->addBuff(nullptr, AbilityCastingInfo(nullptr, AbilityProgress()), &buffs[1]);
  const std::vector<const BuffEffectData*> definitions = view.getEffectDefinitions(*knight);
  ASSERT_EQ(definitions.size(), knight->getActiveEffects().size());
  EXPECT_NE(std::find(definitions.begin(), definitions.end(), &buffs[1]), definitions.end());

  UnitSaveState state;
  // The answer changes one step at a time: no component chunk and an empty one both give false, a
  // kAbilityCastChunk child gives true, and a null state is accepted as false.
  EXPECT_FALSE(view.holdsChannelRecord(&state));
  state.componentChunk = gx::gxShared(DataChunk::create(kComponentStatesChunk, 0));
  EXPECT_FALSE(view.holdsChannelRecord(&state));
  state.componentChunk->addChild(DataChunk::create(kAbilityCastChunk, 0));
  EXPECT_TRUE(view.holdsChannelRecord(&state));
  EXPECT_FALSE(view.holdsChannelRecord(nullptr));
}

}  // namespace
}  // namespace vorrak::test
