-- variants: Variant variables whose subtype changes inside the loop (Integer, Long, Double,
-- String, Boolean), a Variant array of mixed items, and Variant arithmetic and comparison
local function main()
  local items, acc = {}, 0
  for i = 0, 63 do
    local m = i % 4
    if m == 0 then items[i] = i
    elseif m == 1 then items[i] = i * 1.5
    elseif m == 2 then items[i] = tostring(i)
    else items[i] = (i % 8 == 3) end
  end
  for i = 1, 1000000 do
    local v = i % 1000
    local w = v * 2 + 1
    if i % 3 == 0 then w = w / 4 end
    local flag = w > 300
    if flag then acc = acc + 1 end
    v = items[i % 64]
    local t = type(v)
    if t == "string" then
      acc = acc + #v
    elseif t == "boolean" then
      if v then acc = acc + 3 end
    else
      acc = acc + v
    end
    if acc > 1000000 then acc = acc - 1000000 end
  end
  print(math.floor(acc))
end

main()
