-- Functions that ability formulas may call. A formula is a Lua expression of the ability's level
-- (ability_level, or difficulty for level layers), caster and target; caster and target are units
-- or nil. Every formula chunk requires this module, so what it defines is global.

-- base at level 1, and step more for every level above it.
function perLevel(level, base, step)
  return base + step * (level - 1)
end

-- The value listed for the level (the first for level 1), the last one for higher levels and the
-- first for levels below 1.
function byLevel(level, ...)
  local values = { ... }
  if #values == 0 then
    return 0
  end
  local index = math.max(1, math.min(level, #values))
  return values[index]
end

-- value kept between low and high.
function clamp(value, low, high)
  return math.max(low, math.min(high, value))
end
