-- A lever a unit pulls: it flips, and the global flag named by custom value 0 follows its
-- position. When something else sets or clears the flag, the lever shows it.

function Switch_onInteraction()
  local lever = InteractableObject:getCurrentObject()
  lever:trigger()
  ScriptManager:setGlobalFlag(lever:getCustomValue(0), lever:getState() == 1)
end

function Switch_checkCondition()
  local lever = InteractableObject:getCurrentObject()
  local on = ScriptManager:getGlobalFlag(lever:getCustomValue(0))
  if on ~= (lever:getState() == 1) then
    lever:setState(on and 1 or 0)
  end
end
