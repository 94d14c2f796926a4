-- bom: a bill-of-materials macro: parse part lines, read values with unit suffixes, group
-- equal parts in a Dictionary of records and write the report lines
local sub, find = string.sub, string.find


local function parseValue(v)
  local mult, body = 1, v
  local last = sub(v, -1)
  if last == "k" then mult = 1000; body = sub(v, 1, #v - 1)
  elseif last == "M" then mult = 1000000; body = sub(v, 1, #v - 1)
  elseif last == "m" then mult = 0.001; body = sub(v, 1, #v - 1) end
  return tonumber(body) * mult
end

local function main()
  -- arrays from 0, as Split answers them
  local function split0(s, sep)
    local out, start, k = {}, 1, 0
    while true do
      local at = find(s, sep, start, true)
      if not at then out[k] = sub(s, start); return out end
      out[k] = sub(s, start, at - 1)
      k = k + 1
      start = at + #sep
    end
  end
  local values = split0("10k 4.7k 100 1M 22 330 2.2k 47k 1k 68", " ")
  local fps = split0("0402 0603 0805 1206", " ")
  local lines = {}
  for i = 1, 4000 do
    lines[i] = "R" .. i .. " " .. values[(i * 7) % 10] .. " " .. fps[math.floor(i / 3) % 4]
  end
  local total, check = 0.0, 0
  for _ = 1, 80 do
    local groups, bom, n = {}, {}, 0
    for i = 1, 4000 do
      local fields = split0(lines[i], " ")
      local key = fields[1] .. "|" .. fields[2]
      local at = groups[key]
      if not at then
        n = n + 1
        at = n
        groups[key] = at
        bom[at] = { value = fields[1], footprint = fields[2], qty = 0, refs = "",
                    ohms = parseValue(fields[1]) }
      end
      local b = bom[at]
      b.qty = b.qty + 1
      if b.qty <= 20 then b.refs = b.refs .. fields[0] .. "," end
    end
    for at = 1, n do
      local b = bom[at]
      local report = b.value .. "\t" .. b.footprint .. "\t" .. b.qty .. "\t" .. b.refs
      total = total + b.ohms * b.qty / 1000
      check = (check + #report * b.qty) % 1000000
    end
  end
  print(check + math.floor(total))
end

main()
