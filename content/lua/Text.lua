-- Text helpers for the numbers that ability formulas give, required by every formula chunk.
Text = Text or {}

-- A fraction such as 0.25 as a whole percentage, "25%".
function Text.percent(fraction)
  return string.format("%d%%", math.floor(fraction * 100 + 0.5))
end

-- A number with its sign, "+5" or "-3".
function Text.signed(value)
  if value >= 0 then
    return "+" .. tostring(value)
  end
  return tostring(value)
end
