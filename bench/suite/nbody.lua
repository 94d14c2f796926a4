-- nbody: five planets' orbits, an array of records with Double fields updated in nested loops
local sqrt = math.sqrt
local solarMass = 4 * 3.141592653589793 * 3.141592653589793
local daysPerYear = 365.24
local bodies = {}

local function setBody(i, x, y, z, vx, vy, vz, mass)
  bodies[i] = { x = x, y = y, z = z, vx = vx * daysPerYear, vy = vy * daysPerYear,
                vz = vz * daysPerYear, mass = mass * solarMass }
end

local function offsetMomentum()
  local px, py, pz = 0.0, 0.0, 0.0
  for i = 1, 5 do
    local b = bodies[i]
    px = px + b.vx * b.mass
    py = py + b.vy * b.mass
    pz = pz + b.vz * b.mass
  end
  bodies[1].vx = -px / solarMass
  bodies[1].vy = -py / solarMass
  bodies[1].vz = -pz / solarMass
end

local function energy()
  local e = 0.0
  for i = 1, 5 do
    local b = bodies[i]
    e = e + 0.5 * b.mass * (b.vx * b.vx + b.vy * b.vy + b.vz * b.vz)
    for j = i + 1, 5 do
      local dx = bodies[i].x - bodies[j].x
      local dy = bodies[i].y - bodies[j].y
      local dz = bodies[i].z - bodies[j].z
      e = e - bodies[i].mass * bodies[j].mass / sqrt(dx * dx + dy * dy + dz * dz)
    end
  end
  return e
end

local function advance(dt)
  for i = 1, 5 do
    for j = i + 1, 5 do
      local dx = bodies[i].x - bodies[j].x
      local dy = bodies[i].y - bodies[j].y
      local dz = bodies[i].z - bodies[j].z
      local d2 = dx * dx + dy * dy + dz * dz
      local mag = dt / (d2 * sqrt(d2))
      bodies[i].vx = bodies[i].vx - dx * bodies[j].mass * mag
      bodies[i].vy = bodies[i].vy - dy * bodies[j].mass * mag
      bodies[i].vz = bodies[i].vz - dz * bodies[j].mass * mag
      bodies[j].vx = bodies[j].vx + dx * bodies[i].mass * mag
      bodies[j].vy = bodies[j].vy + dy * bodies[i].mass * mag
      bodies[j].vz = bodies[j].vz + dz * bodies[i].mass * mag
    end
  end
  for i = 1, 5 do
    local b = bodies[i]
    b.x = b.x + dt * b.vx
    b.y = b.y + dt * b.vy
    b.z = b.z + dt * b.vz
  end
end

local function main()
  setBody(1, 0, 0, 0, 0, 0, 0, 1)
  setBody(2, 4.84143144246472, -1.16032004402743, -0.103622044471123, 0.00166007664274403, 0.00769901118419740, -0.0000690460016972063, 0.000954791938424327)
  setBody(3, 8.34336671824458, 4.12479856412430, -0.403523417114321, -0.00276742510726862, 0.00499852801234917, 0.0000230417297573764, 0.000285885980666130)
  setBody(4, 12.8943695621391, -15.1111514016986, -0.223307578892656, 0.00296460137564761, 0.00237847173959480, -0.0000296589568540238, 0.0000436624404335156)
  setBody(5, 15.3796971148509, -25.9193146099880, 0.179258772950371, 0.00268067772490389, 0.00162824170038242, -0.0000951592254519716, 0.0000515138902046611)
  offsetMomentum()
  local e0 = energy()
  for _ = 1, 100000 do advance(0.01) end
  local e1 = energy()
  print(math.floor(-e0 * 1000000000.0) + math.floor(-e1 * 1000000000.0))
end

main()
