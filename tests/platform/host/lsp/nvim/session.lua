-- A session through Neovim's built-in client, headless: the server started as an editor
-- starts it, a module with an error opened, its diagnostic at the error's range, a host
-- function completed, a definition found, a variable renamed, the Run and Debug lenses (Run
-- run through the client's own lens machinery into the editor's command), and
-- a definition in another module of a project. Every wait is for the
-- server's answer (bounded, so a broken server fails the test instead of hanging it).
-- Run with MACROHOST (the program) and LSP_FILE (the module) in the environment, and
-- LSP_INCLUDING_FILE (examples/include.bas) for a definition in an included file and
-- LSP_PROJECT_FILE (fixtures/project/App.bas) for one in another module:
--   nvim --headless -u NONE -c "luafile session.lua"
local host, file = os.getenv("MACROHOST"), os.getenv("LSP_FILE")
local failures = {}
local function check(ok, what) if not ok then table.insert(failures, what) end end
local function finish()
  if #failures == 0 then io.stdout:write("nvim session: ok\n") else
    io.stdout:write("nvim session failed:\n  " .. table.concat(failures, "\n  ") .. "\n") end
  vim.cmd(#failures == 0 and "qa!" or "cq!")
end

-- An error in the session fails it at once instead of leaving the editor open.
local ok, err = pcall(function()
vim.cmd("edit " .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({ name = "macrohost", cmd = { host, "lsp" }, root_dir = vim.fn.fnamemodify(file, ":h") })
check(client_id ~= nil, "the client started")
vim.lsp.buf_attach_client(buf, client_id)
local client = vim.lsp.get_client_by_id(client_id)

-- The error: line 9 (1-based) reads "    Print 10 / (divisor": the ")" is missing at its end.
local errors = {}
vim.wait(10000, function()
  errors = vim.diagnostic.get(buf, { severity = vim.diagnostic.severity.ERROR })
  return #errors > 0
end, 20)
check(#errors == 1, "one compile error, got " .. #errors)
if errors[1] then
  check(errors[1].lnum == 8 and errors[1].col == 23, ("the error at line 8 column 23, got %d:%d"):format(errors[1].lnum, errors[1].col))
  check(errors[1].message:find("%)") ~= nil, "the message names the missing ')': " .. errors[1].message)
end

local function request(method, params)
  local answer = client.request_sync(method, params, 10000, buf)
  check(answer ~= nil and answer.err == nil, method .. " answered: " .. vim.inspect(answer and answer.err))
  return answer and answer.result
end
local function at(line, character)
  return { textDocument = vim.lsp.util.make_text_document_params(buf), position = { line = line, character = character } }
end

-- Completion of "ShowI" typed at the start of line 8 (0-based 7).
vim.api.nvim_buf_set_lines(buf, 7, 7, false, { "    ShowI" })
local completion = request("textDocument/completion", at(7, 9))
local labels = {}
for _, item in ipairs(completion and (completion.items or completion) or {}) do labels[item.label] = item.detail or "" end
check(labels["ShowInfo"] ~= nil, "ShowInfo completed: " .. vim.inspect(vim.tbl_keys(labels)))
check((labels["ShowInfo"] or ""):find("ByVal S%$") ~= nil, "its parameters shown")
vim.api.nvim_buf_set_lines(buf, 7, 8, false, {})

-- Definition of divisor from its use on line 8 (0-based 7): "    divisor = 0".
local definition = request("textDocument/definition", at(7, 6))
local location = definition and (definition[1] or definition)
check(location ~= nil and location.range ~= nil and location.range.start.line == 5 and location.range.start.character == 8,
      "divisor is declared on line 5 column 8: " .. vim.inspect(location))

-- Rename divisor to parts, applied by the client.
local edit = request("textDocument/rename", vim.tbl_extend("force", at(7, 6), { newName = "parts" }))
check(edit ~= nil, "a rename edit")
if edit then vim.lsp.util.apply_workspace_edit(edit, client.offset_encoding or "utf-16") end
local text = table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), "\n")
local _, renamed = text:gsub("parts", "")
check(renamed == 3 and not text:find("divisor"), "three uses renamed:\n" .. text)
local refused = client.request_sync("textDocument/rename", vim.tbl_extend("force", at(7, 6), { newName = "Main" }), 10000, buf)
check(refused ~= nil and refused.err ~= nil, "renaming onto Main is refused")

-- Lenses: "Run" and "Debug" on Main, commands of the editor package with the file.
local lenses = request("textDocument/codeLens", { textDocument = vim.lsp.util.make_text_document_params(buf) })
local commands = {}
for _, lens in ipairs(lenses or {}) do
  if lens.command then commands[lens.command.title] = lens end
end
check(commands["Run"] ~= nil and commands["Run"].command.command == "macrobasic.run" and commands["Run"].range.start.line == 4,
      "a Run lens on Main (line 4): " .. vim.inspect(lenses))
check(commands["Debug"] ~= nil and commands["Debug"].command.arguments[1] == file, "a Debug lens with the file: " .. vim.inspect(lenses))
-- The lens run by the client's own lens machinery, into the editor's command of its name.
local ran = nil
vim.lsp.commands["macrobasic.run"] = function(command) ran = command.arguments end
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    if item.lens.command.title == "Run" then return on_choice(item) end
  end
end
vim.lsp.codelens.refresh()
vim.wait(10000, function() return #vim.lsp.codelens.get(buf) > 0 end, 20)
vim.api.nvim_win_set_cursor(0, { 5, 0 })
vim.lsp.codelens.run()
check(ran ~= nil and ran[1] == file and ran[2] == "Main", "the Run lens ran macrobasic.run with the file and Main: " .. vim.inspect(ran))


-- A definition in another module: Greet of examples/include.bas is in its INCLUDEd file.
local including = os.getenv("LSP_INCLUDING_FILE")
if including then
  vim.cmd("hide edit " .. vim.fn.fnameescape(including))  -- the renamed buffer stays unsaved
  local other = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(other, client_id)
  local answer = client.request_sync("textDocument/definition",
    { textDocument = vim.lsp.util.make_text_document_params(other), position = { line = 6, character = 6 } }, 10000, other)
  local result = answer and answer.result
  local location = result and (result[1] or result)
  check(location ~= nil and location.uri ~= nil and location.uri:find("Greetings%.bas$") ~= nil,
        "Greet is declared in Greetings.bas: " .. vim.inspect(answer))
end

-- A definition in another module of a project: App.bas calls Twice, a Public function of
-- Tools.bas beside it (both start with their module's header), which is not open.
local app = os.getenv("LSP_PROJECT_FILE")
if app then
  vim.cmd("hide edit " .. vim.fn.fnameescape(app))
  local module = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(module, client_id)
  local answer = client.request_sync("textDocument/definition",
    { textDocument = vim.lsp.util.make_text_document_params(module), position = { line = 3, character = 11 } }, 10000, module)
  local result = answer and answer.result
  local location = result and (result[1] or result)
  check(location ~= nil and location.uri ~= nil and location.uri:find("/Tools%.bas$") ~= nil and location.range.start.line == 2 and
        location.range.start.character == 16, "Twice is declared in Tools.bas at 2:16: " .. vim.inspect(answer))
end
end)
check(ok, "the session ran: " .. tostring(err))
finish()
