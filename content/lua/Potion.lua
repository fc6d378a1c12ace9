-- A potion on the ground: the unit that moves onto it takes it into the inventory, a health
-- potion or, when value 0 is "mana", a mana potion; then it vanishes.

function Potion_onInteraction()
  local potion = InteractableObject:getCurrentObject()
  if potion:getState() ~= 0 then
    return
  end
  potion:trigger()
  if potion:getCustomValue(0) == "mana" then
    ScriptManager:gainManaPotion(true)
  else
    ScriptManager:gainHealthPotion(true)
  end
  potion:disappear()
end
