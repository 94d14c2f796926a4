-- spectral: the spectral norm of an infinite matrix; Double functions of ByVal Long
-- arguments, Double arrays passed ByRef
local function A(i, j)
  return 1.0 / (math.floor((i + j) * (i + j + 1) / 2) + i + 1)
end

local function multiplyAv(n, v, av)
  for i = 0, n - 1 do
    local s = 0.0
    for j = 0, n - 1 do
      s = s + A(i, j) * v[j]
    end
    av[i] = s
  end
end

local function multiplyAtv(n, v, atv)
  for i = 0, n - 1 do
    local s = 0.0
    for j = 0, n - 1 do
      s = s + A(j, i) * v[j]
    end
    atv[i] = s
  end
end

local function multiplyAtAv(n, v, out, tmp)
  multiplyAv(n, v, tmp)
  multiplyAtv(n, tmp, out)
end

local function main()
  local n = 400
  local u, v, tmp = {}, {}, {}
  for i = 0, n - 1 do u[i] = 1.0; v[i] = 0.0; tmp[i] = 0.0 end
  for _ = 1, 10 do
    multiplyAtAv(n, u, v, tmp)
    multiplyAtAv(n, v, u, tmp)
  end
  local vBv, vv = 0.0, 0.0
  for i = 0, n - 1 do
    vBv = vBv + u[i] * v[i]
    vv = vv + v[i] * v[i]
  end
  print(math.floor(math.sqrt(vBv / vv) * 1000000000.0))
end

main()
