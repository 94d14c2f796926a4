-- matmul: 2-D Double arrays: a matrix product, its transpose and a 2-D Long grid of
-- neighbour sums (a Game-of-Life style step)
local function grid(lo, hi, value)
  local m = {}
  for i = lo, hi do
    local r = {}
    for j = lo, hi do r[j] = value end
    m[i] = r
  end
  return m
end

local function main()
  local n = 200
  local a, b, c = grid(1, n, 0.0), grid(1, n, 0.0), grid(1, n, 0.0)
  local g, h = grid(0, 101, 0), grid(0, 101, 0)
  for i = 1, n do
    for j = 1, n do
      a[i][j] = (i - j) / n
      b[i][j] = (i + j) / n
    end
  end
  for i = 1, n do
    for j = 1, n do
      local s = 0.0
      for k = 1, n do s = s + a[i][k] * b[k][j] end
      c[i][j] = s
    end
  end
  local trace = 0.0
  for i = 1, n do trace = trace + c[i][i] + c[i][n + 1 - i] end
  for i = 1, 100 do
    for j = 1, 100 do
      if (i * j) % 7 < 3 then g[i][j] = 1 end
    end
  end
  for _ = 1, 20 do
    for i = 1, 100 do
      for j = 1, 100 do
        local k = g[i - 1][j - 1] + g[i - 1][j] + g[i - 1][j + 1] + g[i][j - 1] +
                  g[i][j + 1] + g[i + 1][j - 1] + g[i + 1][j] + g[i + 1][j + 1]
        if k == 3 or (k == 2 and g[i][j] == 1) then h[i][j] = 1 else h[i][j] = 0 end
      end
    end
    for i = 1, 100 do
      for j = 1, 100 do g[i][j] = h[i][j] end
    end
  end
  local live = 0
  for i = 1, 100 do
    for j = 1, 100 do live = live + g[i][j] end
  end
  print(math.floor(trace * 1000) + live)
end

main()
