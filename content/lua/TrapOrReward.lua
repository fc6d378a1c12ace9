-- Hidden under a trapdoor: value 0 "trap" springs spikes on the unit that steps on it (the
-- ability "spring_trap" at level value 1 / 10, at least 1), "reward" gives it value 1 gold.
-- Either way it acts once.

function TrapOrReward_canInteract()
  return InteractableObject:getCurrentObject():getState() == 0
end

function TrapOrReward_onInteraction()
  local object = InteractableObject:getCurrentObject()
  if object:getState() ~= 0 then
    return
  end
  object:trigger()
  if object:getCustomValue(0) == "trap" then
    local x, y = object:getPosition()
    local level = math.max(1, math.floor((tonumber(object:getCustomValue(1)) or 10) / 10))
    object:castAbilityOnTile("spring_trap", level, x, y)
  end
end

function TrapOrReward_onReward()
  local object = InteractableObject:getCurrentObject()
  if object:getCustomValue(0) == "reward" then
    ScriptManager:gainGold(tonumber(object:getCustomValue(1)) or 25, true)
  end
end
