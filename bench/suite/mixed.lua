-- mixed: Double, Single, Integer, Long and Currency mixed in one expression, each result
-- stored in a variable of another type (values chosen so every step is exact)
local floor = math.floor

local function main()
  local acc, total, k, small = 0, 0.0, 0, 0
  for i = 1, 1000000 do
    local n = i % 100
    local l = i % 1000
    local s = (i % 64) * 0.25
    local d = (i % 50) * 0.5
    local c = (i % 80) * 0.25
    acc = acc + c * n + l - s * 2 + d
    total = total + n * l / 4 + s * d - c
    if total > 1000000 then total = total - 1000000 end
    k = (k + floor((l * n) / 7) + floor(s) * n + 13 - (n + l) % 13) % 1000000
    small = floor((n * 3 + l % 7) / 2) + floor(small / 3)
  end
  print(floor(acc) % 1000000 + floor(total) + k % 1000000 + small)
end

main()
