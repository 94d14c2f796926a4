-- untyped: a recorded-macro style script with no declared types: Dim x only, Functions
-- with untyped parameters and results, Variants holding Integers, Longs and Doubles
local function gcd(a, b)
  if b == 0 then return a end
  return gcd(b, a % b)
end

local function steps(n)
  local c = 0
  while n ~= 1 do
    if n % 2 == 0 then n = math.floor(n / 2) else n = 3 * n + 1 end
    c = c + 1
  end
  return c
end

local function price(qty, unit, rate)
  local gross = qty * unit
  if qty > 50 then gross = gross * 0.9 end
  return gross + gross * rate
end

local function main()
  local total, g, s, count = 0, 0, 0, 0
  for rep = 1, 4 do
  for i = 1, 99999 do
    g = g + gcd(i, 360 + rep)
    local p = price(i % 97, 2.5, 0.25)
    total = total + math.floor(p)
    if i % 6 == 0 then
      s = s + steps(i)
      count = count + 1
    end
  end
  end
  print((g + total + s + count) % 1000000007)
end

main()
