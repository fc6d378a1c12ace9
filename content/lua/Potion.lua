-- A potion a slain enemy left on the map. A tap takes it into the inventory: custom value 0 is
-- "1" for a health potion and "2" for a mana potion.

function Potion_onInteraction()
  InteractableObject:getCurrentObject():setState(1)
end

function Potion_onReward()
  local potion = InteractableObject:getCurrentObject()
  if potion:getCustomValue(0) == "2" then
    ScriptManager:gainManaPotion(true)
    potion:showAnimation(3)
  else
    ScriptManager:gainHealthPotion(true)
    potion:showAnimation(2)
  end
  potion:disappear()
end
