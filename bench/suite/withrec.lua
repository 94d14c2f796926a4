-- withrec: a placement macro moving, rotating and checking parts held in records, through
-- With blocks over array elements and nested records
local function main()
  local parts = {}
  for i = 1, 500 do
    parts[i] = { refDes = "U" .. i, value = i * 0.5, pins = 2 + i % 14, locked = (i % 9 == 0),
                 pos = { x = i * 10, y = (i * 37) % 1000, angle = 0, layer = 1 + i % 2 } }
  end
  local sum, spread = 0, 0.0
  for rep = 1, 3000 do
    for i = 1, 500 do
      local p = parts[i]
      if not p.locked then
        local pos = p.pos
        pos.x = (pos.x + 7 * rep) % 20000
        pos.y = pos.y + pos.layer
        pos.angle = (pos.angle + 90) % 360
        if pos.y > 5000 then pos.y = pos.y - 5000 end
        p.value = p.value + 0.25
      end
      sum = (sum + p.pos.x + p.pos.y * p.pins + p.pos.angle) % 1000000
    end
  end
  for i = 1, 500 do spread = spread + parts[i].value end
  print(sum + math.floor(spread))
end

main()
