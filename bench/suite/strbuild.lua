-- strbuild: lines of a parts report built field by field with &, Format and CStr, joined,
-- then split and read back with Split, InStr, Mid$, Replace and Val
local find, sub, format = string.find, string.sub, string.format

local function split(s, sep)
  local out, start = {}, 1
  while true do
    local at = find(s, sep, start, true)
    if not at then out[#out + 1] = sub(s, start); return out end
    out[#out + 1] = sub(s, start, at - 1)
    start = at + #sep
  end
end

local function main()
  local n = 30000
  local lines = {}
  for i = 0, n - 1 do
    local line = "R" .. tostring(i)
    for f = 1, 4 do
      line = line .. ";" .. format("%.2f", (i % 400) / 4 + f)
    end
    line = line .. ";" .. tostring(i % 13) .. ";pcs"
    lines[i + 1] = line
  end
  local text = table.concat(lines, "|")
  text = string.gsub(text, ";pcs", ";ea")
  local total, count = 0.0, 0
  for _, line in ipairs(split(text, "|")) do
    local fields = split(line, ";")
    total = total + tonumber(fields[3]) + tonumber(fields[6])
    local p = find(line, ";ea", 1, true)
    if p then count = count + #sub(line, 2, p - 1) end
    if find(fields[4], ".50", 1, true) then count = count + 1 end
  end
  print(math.floor(total) + count)
end

main()
