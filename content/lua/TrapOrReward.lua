-- A chest that holds a reward, or a trap. Opening it (a unit ends its move beside it) either
-- grants the reward or springs the trap on the chest's tile.
--   custom value 0: the ability the trap casts ("" for a chest that holds a reward)
--   custom value 1: the ability's level (default 1)
--   custom value 2: the gold it holds (default: the battle's random gold)
--   custom value 3: a global flag it sets when opened ("" for none)
-- While the flag "chests.sealed" is set no chest can be opened.

function TrapOrReward_canInteract()
  return not ScriptManager:getGlobalFlag("chests.sealed")
end

function TrapOrReward_onInteraction()
  InteractableObject:getCurrentObject():setState(1)
end

function TrapOrReward_onReward()
  local chest = InteractableObject:getCurrentObject()
  local trap = chest:getCustomValue(0)
  if trap ~= "" then
    local x, y = chest:getPosition()
    chest:castAbilityOnTile(trap, tonumber(chest:getCustomValue(1)) or 1, x, y)
  else
    ScriptManager:gainGold(tonumber(chest:getCustomValue(2)) or ScriptManager:getRandomGoldValue(), true, true)
    ScriptManager:gainXP(25)
  end
  local flag = chest:getCustomValue(3)
  if flag ~= "" then
    ScriptManager:setGlobalFlag(flag, true)
  end
end

