-- A trap an ability placed on a tile: the first unit that steps into it springs it, and the
-- trap casts its ability there once its owner's running casts are done, then is gone.

function Trap_onInteraction()
  local trap = InteractableObject:getCurrentObject()
  local x, y = trap:getPosition()
  trap:enqueueProcCast(trap:getAbilityID(), trap:getAbilityLevel(), x, y)
  trap:disappear()
end

-- A trap lasts three turns of its owner's side; custom value 0 counts them.
function Trap_onCreate()
  InteractableObject:getCurrentObject():setCustomValue(0, "0")
end

function Trap_onTurnBegin()
  local trap = InteractableObject:getCurrentObject()
  local turns = (tonumber(trap:getCustomValue(0)) or 0) + 1
  trap:setCustomValue(0, tostring(turns))
  if turns >= 3 then
    trap:disappear()
  end
end
