-- Loaded by tolua++ before it reads LuaApi.pkg.

-- Objects reach scripts through gxLuaPushBound (the engine's binding support), which gives each
-- its script id, so that a script holding an object that went holds a dead proxy.
_push_functions['InteractableObject'] = 'gxLuaPushBound<InteractableObject>'
_push_functions['Unit'] = 'gxLuaPushBound<Unit>'

-- Errors name the function as scripts call it: "Class.function".
local currentClass, currentLuaName
local classSupcode = classFunction.supcode
function classFunction:supcode(...)
  currentClass, currentLuaName = self.parent and self.parent.lname, self.lname
  local result = classSupcode(self, ...)
  currentClass, currentLuaName = nil, nil
  return result
end

function output_error_hook(format, name)
  if currentClass and string.find(format, "invalid 'self'", 1, true) then
    -- The C++ name of an outside function is not what scripts call; its Lua name follows "@".
    return "invalid 'self' in function '" .. currentClass .. "." .. currentLuaName .. "'"
  end
  return string.format(format, currentClass and (currentClass .. '.' .. name) or name)
end

-- Functions that act on the running battle raise an error outside one.
local needsBattle = {
  ['ScriptManager.gainGold'] = true,
  ['ScriptManager.gainXP'] = true,
  ['ScriptManager.gainRunes'] = true,
  ['ScriptManager.gainHealthPotion'] = true,
  ['ScriptManager.gainManaPotion'] = true,
  ['ScriptManager.getGlobalFlag'] = true,
}

local classPreCall = pre_call_hook
function pre_call_hook(f)
  local name = (currentClass or '') .. '.' .. f.lname
  if needsBattle[name] then
    output('  if (!vorrak::InteractableObjectScriptManager::getInstance()) return luaL_error(tolua_S, "%s: no battle is running", "' .. name .. '");')
  end
  classPreCall(f)
end
