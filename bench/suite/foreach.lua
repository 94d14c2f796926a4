-- foreach: For Each over a typed array, a Variant array, a Split result, an array field of
-- a record and a Collection of numbers and texts
local function split(s, sep)
  local out, start = {}, 1
  while true do
    local at = string.find(s, sep, start, true)
    if not at then out[#out + 1] = string.sub(s, start); return out end
    out[#out + 1] = string.sub(s, start, at - 1)
    start = at + #sep
  end
end

local function main()
  local nums, vals, sh, c = {}, {}, { widths = {} }, {}
  local total = 0
  for i = 1, 1000 do nums[i] = i % 37 end
  for i = 0, 499 do
    if i % 2 == 0 then vals[i + 1] = i else vals[i + 1] = i * 0.5 end
  end
  for i = 1, 16 do sh.widths[i] = i * 3 end
  for i = 1, 300 do
    if i % 3 == 0 then c[#c + 1] = "T" .. i else c[#c + 1] = i end
  end
  for _ = 1, 3000 do
    for _, x in ipairs(nums) do total = total + x end
    for _, x in ipairs(vals) do total = total + math.floor(x) end
    for _, w in ipairs(sh.widths) do total = total + w end
    for _, part in ipairs(split("alpha,beta,gamma,delta", ",")) do total = total + #part end
    for _, x in ipairs(c) do
      if type(x) == "string" then total = total + #x else total = total + x end
    end
    total = total % 10000000
  end
  print(total)
end

main()
