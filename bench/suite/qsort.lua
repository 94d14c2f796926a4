-- qsort: recursive quicksort of 200,000 Longs, a recursive merge sort of Doubles and a
-- recursive binary search, all over arrays passed down the recursion
local floor = math.floor

local function qsort(a, lo, hi)
  local i, j = lo, hi
  local pivot = a[floor((lo + hi) / 2)]
  while i <= j do
    while a[i] < pivot do i = i + 1 end
    while a[j] > pivot do j = j - 1 end
    if i <= j then
      a[i], a[j] = a[j], a[i]
      i = i + 1; j = j - 1
    end
  end
  if lo < j then qsort(a, lo, j) end
  if i < hi then qsort(a, i, hi) end
end

local function mergeSort(a, tmp, lo, hi)
  if hi - lo < 1 then return end
  local m = floor((lo + hi) / 2)
  mergeSort(a, tmp, lo, m)
  mergeSort(a, tmp, m + 1, hi)
  local i, j, k = lo, m + 1, lo
  while i <= m and j <= hi do
    if a[i] <= a[j] then
      tmp[k] = a[i]; i = i + 1
    else
      tmp[k] = a[j]; j = j + 1
    end
    k = k + 1
  end
  while i <= m do tmp[k] = a[i]; i = i + 1; k = k + 1 end
  while j <= hi do tmp[k] = a[j]; j = j + 1; k = k + 1 end
  for k = lo, hi do a[k] = tmp[k] end
end

local function find(a, x, lo, hi)
  if lo > hi then return 0 end
  local m = floor((lo + hi) / 2)
  if a[m] == x then return m
  elseif a[m] < x then return find(a, x, m + 1, hi)
  else return find(a, x, lo, m - 1) end
end

local function main()
  local n = 200000
  local a, d, tmp = {}, {}, {}
  local x, h, found = 12345, 0, 0
  for i = 1, n do
    x = (x * 25173 + 13849) % 65536
    a[i] = x * 16 + i % 16
    if i <= n / 2 then d[i] = x / 7; tmp[i] = 0.0 end
  end
  qsort(a, 1, n)
  mergeSort(d, tmp, 1, n / 2)
  for i = 1, n, 1000 do h = (h * 31 + a[i]) % 1000003 end
  for i = 1, n / 2, 1000 do h = (h * 31 + floor(d[i])) % 1000003 end
  for i = 1, 100000 do
    if find(a, i * 7, 1, n) > 0 then found = found + 1 end
  end
  print(h + found)
end

main()
