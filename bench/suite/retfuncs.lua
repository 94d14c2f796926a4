-- retfuncs: Functions answering Strings (a padded name, a hex code) and arrays (a row of
-- Longs, the fields of a line), used at once and stored
local sub, floor = string.sub, math.floor

local function padName(prefix, n)
  local s = "00000" .. tostring(n)
  return prefix .. sub(s, -5)
end

local function hexCode(n)
  local s = ""
  repeat
    local d = n % 16
    s = sub("0123456789ABCDEF", d + 1, d + 1) .. s
    n = floor(n / 16)
  until n <= 0
  return s
end

local function row(n, k)
  local r = {}
  for i = 1, k do r[i] = (n * i) % 97 end
  return r
end

local function pair(a, b)
  return { [0] = a, b }
end

local function main()
  local total = 0
  for i = 1, 100000 do
    local s = padName("C", i)
    total = total + #s + string.byte(s, 4)
    total = total + #hexCode(i * 31)
    local r = row(i, 8)
    for j = 1, 8 do total = total + r[j] end
    total = total + row(i, 3)[2]
    local p = pair(s, hexCode(i))
    total = (total + #p[0] + #p[1]) % 1000000
  end
  print(total)
end

main()
