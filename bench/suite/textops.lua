-- textops: Replace, UCase$, InStr and Mid$ over a generated netlist text
local find, sub, upper, gsub = string.find, string.sub, string.upper, string.gsub

local function main()
  local lines = {}
  for i = 1, 6000 do
    lines[i] = "Part R" .. i .. " on net N" .. (i % 37) .. " at pin " .. (i % 5)
  end
  local text = table.concat(lines, "\n")
  local hits, sum = 0, 0
  for rep = 1, 40 do
    local t = gsub(text, "net", "signal")
    local u = upper(t)
    local p = find(u, "SIGNAL N1", 1, true)
    while p do
      hits = hits + 1
      p = find(u, "SIGNAL N1", p + 1, true)
    end
    p = find(t, "Part R", 1, true)
    while p do
      local q = find(t, " on", p, true)
      sum = (sum + tonumber(sub(t, p + 6, q - 1))) % 1000000
      p = find(t, "Part R", q, true)
    end
    sum = sum + #sub(u, rep * 100, rep * 100 + 49) + string.byte(u, rep * 10 + 3)
  end
  print(hits + sum)
end

main()
