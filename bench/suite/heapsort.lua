-- heapsort: the classic heap sort of 200,000 Doubles from a linear congruential generator
local last = 42

local function genRandom(max)
  last = (last * 3877 + 29573) % 139968
  return max * last / 139968
end

local function heapSort(n, ra)
  local l = math.floor(n / 2) + 1
  local ir = n
  while true do
    local rra
    if l > 1 then
      l = l - 1
      rra = ra[l]
    else
      rra = ra[ir]
      ra[ir] = ra[1]
      ir = ir - 1
      if ir == 1 then
        ra[1] = rra
        return
      end
    end
    local i = l
    local j = l * 2
    while j <= ir do
      if j < ir then
        if ra[j] < ra[j + 1] then j = j + 1 end
      end
      if rra < ra[j] then
        ra[i] = ra[j]
        i = j
        j = j + i
      else
        j = ir + 1
      end
    end
    ra[i] = rra
  end
end

local function main()
  local n = 200000
  local ary, h = {}, 0
  for i = 1, n do ary[i] = genRandom(1) end
  heapSort(n, ary)
  for i = 1, n, 997 do h = (h * 31 + math.floor(ary[i] * 1000000)) % 1000003 end
  print(h + math.floor(ary[n] * 1000000000))
end

main()
