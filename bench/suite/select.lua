-- select: Select Case over numbers (values, lists, ranges, Is) and over strings
local function kind(code)
  if code == "R" or code == "RN" then return 1
  elseif code == "C" then return 2
  elseif code == "L" or code == "T" then return 3
  elseif code == "D" or code == "LED" then return 4
  elseif code >= "Q" and code <= "QZ" then return 5
  else return 9 end
end

local function main()
  local codes = { [0] = "R", "C", "L", "D", "Q", "QN", "RN", "T", "U", "LED", "X", "J" }
  local total = 0
  for i = 1, 1000000 do
    local v = i % 113
    local band
    if v == 0 then band = 1
    elseif v == 1 or v == 2 or v == 3 then band = 2
    elseif v >= 4 and v <= 20 then band = 3
    elseif (v >= 21 and v <= 40) or v == 77 then band = 4
    elseif v > 100 then band = 5
    else band = 6 end
    total = total + band * kind(codes[i % 12])
  end
  print(total)
end

main()
