-- A crate a unit breaks open: it drops gold beside itself and is gone. Custom value 0 may fix
-- the amount; without it the battle's difficulty decides.

function Crate_onInteraction()
  InteractableObject:getCurrentObject():trigger()
end

function Crate_onReward()
  local crate = InteractableObject:getCurrentObject()
  local gold = tonumber(crate:getCustomValue(0)) or ScriptManager:getRandomGoldValue()
  ScriptManager:gainGold(gold)
  crate:disappear()
end
