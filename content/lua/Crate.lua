-- A crate a unit breaks open by tapping it once. Value 0 says what lies inside: "gold" (value 1
-- coins, dropped on the map), "potion" (a health potion) or "mana" (a mana potion).

function Crate_canInteract()
  return InteractableObject:getCurrentObject():getState() == 0
end

function Crate_onInteraction()
  local crate = InteractableObject:getCurrentObject()
  if crate:getState() == 0 then
    crate:trigger()
  end
end

function Crate_onReward()
  local crate = InteractableObject:getCurrentObject()
  local content = crate:getCustomValue(0)
  if content == "gold" then
    ScriptManager:gainGold(tonumber(crate:getCustomValue(1)) or 10, false)
  elseif content == "mana" then
    ScriptManager:gainManaPotion(false)
  else
    ScriptManager:gainHealthPotion(false)
  end
end
