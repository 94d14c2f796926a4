-- byref: ByRef and ByVal calls with every kind of argument: Integer, Long, Double, String,
-- Boolean, Variant, a whole array, an array element, a record and a record field
-- (a ByRef scalar is passed in and answered back)
local function bumpLong(n, by) return n + by end
local function bumpInt(n, limit) n = n + 1; if n > limit then n = 0 end; return n end
local function halve(d, f) return d * f + 1 end
local function tag(s, c) s = s .. c; return string.sub(s, -8) end
local function flip(b, when) if when then b = not b end; return b end
local function bumpVar(v, w) return v + w end

local function sumArr(a)
  local s = 0
  for i = 1, #a do s = s + a[i] end
  return s
end

local function addTo(r, x)
  r.total = (r.total + x) % 1000000
  r.scale = r.scale * 0.5 + x
end

local function twice(x)
  x = x * 2
  return x
end

local function main()
  local n, k, d, s, b, v, flips, m = 0, 0, 0.0, "", false, 0, 0, 0
  local arr = { 0, 0, 0, 0, 0, 0, 0, 0 }
  local r = { total = 0, scale = 0.0 }
  for i = 1, 400000 do
    n = bumpLong(n, i % 10)
    k = bumpInt(k, 300)
    d = halve(d, 0.5)
    s = tag(s, string.char(65 + i % 26))
    b = flip(b, i % 3 == 0)
    if b then flips = flips + 1 end
    v = bumpVar(v, i % 5)
    local at = 1 + i % 8
    arr[at] = bumpLong(arr[at], 1)
    addTo(r, i % 100)
    r.total = bumpLong(r.total, 1)
    m = m + twice(i % 50) + twice(n % 7)
    if i % 64 == 0 then m = (m + sumArr(arr)) % 1000000 end
  end
  print((n + k + math.floor(d) + string.byte(s) + flips + v + sumArr(arr) + r.total + math.floor(r.scale) + m) % 1000000007)
end

main()
