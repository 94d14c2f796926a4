-- collections: Collections and Dictionaries as maps (net name to pin count), lists (a
-- queue of work items, removed from the front) and sets (the distinct layers and parts)
local function main()
  local nets, netKeys, seen, seenCount = {}, {}, {}, 0
  local queue, qHead, qTail = {}, 1, 0
  local total = 0
  for rep = 1, 150 do
    nets, netKeys = {}, {}
    for i = 1, 5000 do
      local key = "N" .. ((i * 7 + rep) % 613)
      if nets[key] then
        nets[key] = nets[key] + 1
      else
        nets[key] = 1
        netKeys[#netKeys + 1] = key
      end
      if not seen[i % 97] then seen[i % 97] = true; seenCount = seenCount + 1 end
    end
    for i = 1, 2000 do
      qTail = qTail + 1
      queue[qTail] = i * rep
      if qTail - qHead + 1 > 50 then
        total = (total + queue[qHead]) % 1000000
        queue[qHead] = nil
        qHead = qHead + 1
      end
    end
    for _, k in ipairs(netKeys) do
      if nets[k] > 8 then total = total + nets[k] end
    end
    total = total + #netKeys
  end
  local order, orderKeys = {}, {}
  for i = 1, 3000 do
    local key = "P" .. (i % 400)
    if orderKeys[key] == nil then
      orderKeys[key] = i
      order[#order + 1] = i
      total = total + 1
    end
  end
  for _, item in ipairs(order) do total = (total + item) % 1000000 end
  total = total + orderKeys["P17"] + #order + seenCount
  print(total)
end

main()
