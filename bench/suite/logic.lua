-- logic: Boolean conditions with And, Or, Not and Xor over comparisons and Boolean
-- variables, and the same operators bit by bit on Longs
local bxor = bit and bit.bxor or load("return function(a, b) return a ~ b end")()
local band = bit and bit.band or load("return function(a, b) return a & b end")()
local bor = bit and bit.bor or load("return function(a, b) return a | b end")()

local function main()
  local count, flags = 0, 0
  for i = 1, 1000000 do
    local x = i % 7
    local y = i % 11
    local a = x > 3
    local b = y < 5 or x == 0
    local c = (not a) ~= b
    if (a and b) or (c and not (x == y)) then count = count + 1 end
    if a ~= (y > 8) then count = count + 2 end
    if not (x < 2 or y > 9) and c then count = count + 3 end
    if x == 1 or y == 1 or (x == 2 and y == 2) then count = count + 5 end
    while x > 0 and (y > 0 or b) do
      x = x - 2
      count = count + 1
    end
    flags = bor(bxor(flags, band(i, 1023)), band(i, 3))
  end
  print(count + flags)
end

main()
