-- mandel: the Mandelbrot set on a 240 x 240 grid, Double arithmetic in nested loops with
-- And in the Do While condition
local function main()
  local size, maxIter = 240, 200
  local total, inside = 0, 0
  for y = 0, size - 1 do
    local ci = 2.0 * y / size - 1.0
    for x = 0, size - 1 do
      local cr = 2.0 * x / size - 1.5
      local zr, zi, iter = 0.0, 0.0, 0
      while zr * zr + zi * zi <= 4.0 and iter < maxIter do
        local t = zr * zr - zi * zi + cr
        zi = 2.0 * zr * zi + ci
        zr = t
        iter = iter + 1
      end
      total = total + iter
      if iter == maxIter then inside = inside + 1 end
    end
  end
  print(total * 10 + inside % 10)
end

main()
