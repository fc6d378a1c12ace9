-- Coins on the ground: the unit that moves onto them takes value 0 gold (a random heap when
-- value 0 is empty) and the coins vanish.

function GoldDrop_onInteraction()
  local coins = InteractableObject:getCurrentObject()
  if coins:getState() ~= 0 then
    return
  end
  local amount = tonumber(coins:getCustomValue(0)) or ScriptManager:getRandomGoldValue()
  coins:trigger()
  ScriptManager:gainGold(amount, true)
  coins:disappear()
end
