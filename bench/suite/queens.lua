-- queens: every placement of 4 to 11 queens on boards of their size, by recursion over Boolean
-- arrays of the columns and diagonals taken
local cols, up, down = {}, {}, {}
local solutions = 0
for i = -20, 20 do cols[i] = false; up[i] = false; down[i] = false end

local function place(row, n)
  for c = 1, n do
    if not cols[c] and not up[row + c] and not down[row - c] then
      if row == n then
        solutions = solutions + 1
      else
        cols[c] = true; up[row + c] = true; down[row - c] = true
        place(row + 1, n)
        cols[c] = false; up[row + c] = false; down[row - c] = false
      end
    end
  end
end

local function main()
  local total = 0
  for n = 4, 11 do
    solutions = 0
    place(1, n)
    total = total * 3 + solutions
  end
  print(total)
end

main()
