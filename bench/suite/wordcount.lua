-- wordcount: a Scripting.Dictionary counts 300,000 words of a generated text, then a
-- Collection of the frequent words is walked
local function split(s, sep)
  local out, start = {}, 1
  while true do
    local at = string.find(s, sep, start, true)
    if not at then out[#out + 1] = string.sub(s, start); return out end
    out[#out + 1] = string.sub(s, start, at - 1)
    start = at + #sep
  end
end

local function main()
  local vocab = split("resistor capacitor inductor diode transistor net pin pad via trace layer " ..
                      "board footprint symbol sheet port bus wire junction label", " ")
  local n = 300000
  local words = {}
  local x = 12345
  for i = 1, n do
    x = (x * 25173 + 13849) % 65536
    words[i] = vocab[x % 20 + 1] .. tostring(math.floor(x / 256) % 60)
  end
  local text = table.concat(words, " ")
  local counts, keys = {}, {}
  for _, k in ipairs(split(text, " ")) do
    local c = counts[k]
    if c == nil then keys[#keys + 1] = k; c = 0 end
    counts[k] = c + 1
  end
  local frequent = {}
  for _, k in ipairs(keys) do
    if counts[k] % 2 == 1 then frequent[#frequent + 1] = k end
  end
  local total = 0
  for _, item in ipairs(frequent) do
    total = total + #item * counts[item]
  end
  print(total + #keys * 1000 + #frequent)
end

main()
