-- Loaded by tolua++ before it reads the package files.
-- Script function arguments are a basic kind of their own: checked and converted by
-- tolua_isluafunction and tolua_toluafunction (GxLuaBindingSupport.h).
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype.luafunction = 'int'
