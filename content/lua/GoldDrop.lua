-- Gold a slain enemy or a script left on the map. A tap collects it: custom value 0 holds the
-- amount.

function GoldDrop_onInteraction()
  InteractableObject:getCurrentObject():setState(1)
end

function GoldDrop_onReward()
  local gold = InteractableObject:getCurrentObject()
  ScriptManager:gainGold(tonumber(gold:getCustomValue(0)) or 0, true)
  gold:showAnimation(1)
  gold:disappear()
end
