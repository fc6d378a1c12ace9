-- Loaded by tolua++ before it reads the package files.
-- Script function arguments are a basic kind of their own: checked and converted by
-- tolua_isluafunction and tolua_toluafunction (GxLuaBindingSupport.h).
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype.luafunction = 'int'

-- Every engine object reaches scripts through gxLuaPushBound (GxLuaBindingSupport.h), which
-- gives it its script id, so that its destruction leaves scripts a dead proxy. The C++ type
-- rides along as the template argument: the object's GxObject part is found for any layout.
_base_push_functions['GxObject'] = 'gxLuaPushBound'
local pushFunctionFor = get_push_function
function get_push_function(t)
  local plain = string.gsub(t, '^%s*const%s+', '')
  if pushFunctionFor(plain) == 'gxLuaPushBound' then
    return 'gxLuaPushBound<' .. plain .. '>'
  end
  return pushFunctionFor(t)
end
