-- Neovim's built-in LSP client (the 0.7 API) driving tolvar-lsp, as an editor
-- user would: it opens every Python file under TOLVAR_ROOT, waits for the
-- server's diagnostics, writes what Neovim shows to TOLVAR_OUT/opened.lines,
-- applies the quick fixes of FIXES (suppressions and repairs), saves, and writes the diagnostics shown
-- then to TOLVAR_OUT/fixed.lines. run-test compares both with tolvar --json.
--
-- run-test starts it in nvim --headless --clean -u NONE, with TOLVAR_LSP (the
-- server), TOLVAR_ROOT, TOLVAR_OUT and TOLVAR_DOCS_URL in the environment.
-- Exits 0 when every step worked, 1 with a message on standard error if not.

-- Each wait; the sanitizer build of the server is several times slower.
local WAIT_MS = 30000

-- The quick fixes to apply: the one whose edit holds `text`, for the only
-- finding of `code` in `path`. check.py reads them from fixes.lines.
local FIXES = {
  { path = './pkg/shape.py', code = 'TOL-010', text = 'tolvar: ignore[TOL-010]' },
  { path = './pkg/imports.py', code = 'TOL-003', text = '# NOTE:' },
  -- Its line holds characters outside the BMP before the finding.
  { path = './pkg/non_ascii.py', code = 'TOL-010', text = 'tolvar: ignore[TOL-010]' },
  -- A repair of the fix engine: *path* becomes `path` in the docstring.
  { path = './pkg/docs.py', code = 'TOL-004', text = '`path`' },
}

local root, out, server, docs_url -- from the environment, read by main

local raw = {} -- file name -> the server's diagnostics, as last published
local log_messages = {} -- window/logMessage, shown on a failure
local exited -- { code, signal } once the server has gone

local function fail(message)
  error({ tolvar_failure = message })
end

-- Waits until pending(), the list of what has still to happen, is empty.
local function wait_for(what, pending)
  if not vim.wait(WAIT_MS, function() return #pending() == 0 end, 20) then
    fail(string.format('timed out after %d ms waiting for %s: %s', WAIT_MS, what,
      table.concat(pending(), ', ')))
  end
end

-- The buffer name of a path such as "./pkg/x.py".
local function under_root(path)
  return root .. '/' .. path:sub(3)
end

-- "./pkg/x.py" for a file under the root, as tolvar reports paths.
local function relative(name)
  local prefix = root .. '/'
  if name:sub(1, #prefix) ~= prefix then
    fail('not under the root: ' .. name)
  end
  return './' .. name:sub(#prefix + 1)
end

local function start_server()
  local ok, client_id = pcall(vim.lsp.start_client, {
    name = 'tolvar',
    cmd = { server },
    root_dir = root,
    init_options = { docsUrl = docs_url },
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        raw[vim.uri_to_fname(result.uri)] = result.diagnostics
        return vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
      end,
      ['window/logMessage'] = function(_, result)
        table.insert(log_messages, result.message)
      end,
    },
    on_exit = function(code, signal)
      exited = { code = code, signal = signal }
    end,
  })
  if not ok or not client_id then
    fail('the client did not start ' .. server .. ': ' .. tostring(client_id))
  end
  local client = vim.lsp.get_client_by_id(client_id)
  wait_for('the server', function()
    return (client.initialized or exited) and {} or { 'the answer to initialize' }
  end)
  if exited then
    fail(string.format('the server exited during initialize (status %d)', exited.code))
  end
  return client
end

local function python_files()
  local files = vim.fn.globpath(root, '**/*.py', false, true)
  table.sort(files)
  if #files == 0 then
    fail('no Python files under ' .. root)
  end
  return files
end

local function open(client, file)
  vim.cmd('edit ' .. vim.fn.fnameescape(file))
  local bufnr = vim.api.nvim_get_current_buf()
  vim.bo[bufnr].filetype = 'python' -- the didOpen languageId
  if not vim.lsp.buf_attach_client(bufnr, client.id) then
    fail('cannot attach the client to ' .. file)
  end
  return bufnr
end

local function wait_for_publications(buffers)
  wait_for('diagnostics', function()
    local missing = {}
    for name in pairs(buffers) do
      if not raw[name] then
        table.insert(missing, relative(name))
      end
    end
    -- A name that Neovim did not open: the server's file URIs are off.
    for name in pairs(#missing > 0 and raw or {}) do
      if not buffers[name] then
        table.insert(missing, '(published for ' .. name .. ')')
      end
    end
    return missing
  end)
end

local SEVERITIES = {
  [vim.diagnostic.severity.ERROR] = 'error',
  [vim.diagnostic.severity.WARN] = 'warning',
}

-- The server's ranges end at the end of the finding's line, counted in
-- UTF-16 code units (Neovim 0.7 passes a column past the end through as it
-- is, so only the raw diagnostics show one counted in bytes).
local function check_ranges(name, bufnr)
  for _, d in ipairs(raw[name]) do
    local first, last = d.range.start, d.range['end']
    local text = vim.api.nvim_buf_get_lines(bufnr, first.line, first.line + 1, false)[1] or ''
    local _, units = vim.str_utfindex(text)
    if not ((last.line == first.line and last.character == units)
        or (last.line == first.line + 1 and last.character == 0)) then
      fail(string.format('%s:%d: %s ends at %d:%d, not at the end of its line (%d UTF-16 units)',
        relative(name), first.line + 1, d.code, last.line + 1, last.character, units))
    end
  end
end

-- One line per diagnostic that Neovim shows, with a 1-based byte column:
--   PATH:LINE:COL: CODE SEVERITY SOURCE <HREF> MESSAGE
-- the message's newlines and backslashes escaped.
local function diagnostic_lines(buffers)
  local lines = {}
  for name, bufnr in pairs(buffers) do
    check_ranges(name, bufnr)
    for _, d in ipairs(vim.diagnostic.get(bufnr)) do
      local lsp = d.user_data and d.user_data.lsp or {}
      local href = lsp.codeDescription and lsp.codeDescription.href or ''
      local message = d.message:gsub('\\', '\\\\'):gsub('\n', '\\n')
      table.insert(lines, string.format('%s:%d:%d: %s %s %s <%s> %s', relative(name), d.lnum + 1,
        d.col + 1, tostring(d.code), SEVERITIES[d.severity] or tostring(d.severity),
        tostring(d.source), href, message))
    end
  end
  return lines
end

local function write_lines(file, lines)
  local handle = assert(io.open(out .. '/' .. file, 'w'))
  for _, line in ipairs(lines) do
    handle:write(line, '\n')
  end
  handle:close()
end

local function edit_holds(edit, text)
  local function holds(edits)
    for _, text_edit in ipairs(edits or {}) do
      if text_edit.newText:find(text, 1, true) then
        return true
      end
    end
    return false
  end
  for _, edits in pairs(edit.changes or {}) do
    if holds(edits) then
      return true
    end
  end
  for _, change in ipairs(edit.documentChanges or {}) do
    if holds(change.edits) then
      return true
    end
  end
  return false
end

local function only_finding(name, code)
  local found
  for _, diagnostic in ipairs(raw[name] or {}) do
    if diagnostic.code == code then
      if found then
        fail(string.format('%s has more than one %s', relative(name), code))
      end
      found = diagnostic
    end
  end
  return found or fail(string.format('%s has no %s to fix', relative(name), code))
end

-- Asks for the code actions of the finding's range, with the finding as their
-- context, and applies the quick fix whose edit holds fix.text.
local function apply_fix(client, bufnr, fix)
  local name = vim.api.nvim_buf_get_name(bufnr)
  local diagnostic = only_finding(name, fix.code)
  local responses, err = vim.lsp.buf_request_sync(bufnr, 'textDocument/codeAction', {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    range = diagnostic.range,
    context = { diagnostics = { diagnostic }, only = { 'quickfix' } },
  }, WAIT_MS)
  local response = responses and responses[client.id]
  if not response or response.error then
    fail(string.format('codeAction for %s %s: %s', fix.path, fix.code,
      vim.inspect(err or (response and response.error) or 'no answer')))
  end
  for _, action in ipairs(response.result or {}) do
    if action.kind == 'quickfix' and action.edit and edit_holds(action.edit, fix.text) then
      vim.lsp.util.apply_workspace_edit(action.edit, client.offset_encoding)
      return
    end
  end
  fail(string.format('no quick fix adding %q for %s %s among %s', fix.text, fix.path, fix.code,
    vim.inspect(response.result)))
end

local function setting(name)
  return os.getenv(name) or fail(name .. ' is not set')
end

local function main()
  root, out = setting('TOLVAR_ROOT'), setting('TOLVAR_OUT')
  server, docs_url = setting('TOLVAR_LSP'), setting('TOLVAR_DOCS_URL')
  -- Nothing beside the files: no swap files or backups in the tree.
  vim.o.swapfile = false
  vim.o.writebackup = false
  -- No remote plugin providers: the first :edit would probe for them, which
  -- takes seconds where python3 is a pyenv shim.
  for _, provider in ipairs({ 'python3', 'node', 'perl', 'ruby' }) do
    vim.g['loaded_' .. provider .. '_provider'] = 0
  end
  local client = start_server()
  if client.offset_encoding ~= 'utf-16' then
    fail('the client uses ' .. client.offset_encoding .. ', not utf-16')
  end

  local buffers = {}
  for _, file in ipairs(python_files()) do
    buffers[vim.fn.fnamemodify(file, ':p')] = open(client, file)
  end
  wait_for_publications(buffers)
  write_lines('opened.lines', diagnostic_lines(buffers))

  local edited, fix_lines = {}, {}
  for _, fix in ipairs(FIXES) do
    local bufnr = buffers[under_root(fix.path)] or fail('not opened: ' .. fix.path)
    apply_fix(client, bufnr, fix)
    edited[bufnr] = true
    table.insert(fix_lines, fix.path .. ' ' .. fix.code)
  end
  write_lines('fixes.lines', fix_lines)
  for bufnr in pairs(edited) do
    vim.api.nvim_buf_call(bufnr, function()
      vim.cmd('silent write')
    end)
  end
  -- The fixed findings go once the server has seen the change or the save.
  wait_for('the fixed findings to go', function()
    local left = {}
    for _, fix in ipairs(FIXES) do
      for _, diagnostic in ipairs(raw[under_root(fix.path)]) do
        if diagnostic.code == fix.code then
          local line = diagnostic.range.start.line + 1
          table.insert(left, string.format('%s:%d: %s', fix.path, line, fix.code))
        end
      end
    end
    return left
  end)
  write_lines('fixed.lines', diagnostic_lines(buffers))

  client.stop()
  wait_for('the server to exit', function()
    return exited and {} or { 'its exit after shutdown and exit' }
  end)
  if exited.code ~= 0 or exited.signal ~= 0 then
    fail(string.format('the server exited with status %d, signal %d after shutdown and exit',
      exited.code, exited.signal))
  end
end

local ok, problem = xpcall(main, function(e)
  return type(e) == 'table' and e.tolvar_failure or debug.traceback(tostring(e))
end)
if ok then
  vim.cmd('qall!')
else
  io.stderr:write('neovim client: ', problem, '\n')
  for _, message in ipairs(log_messages) do
    io.stderr:write('  server log: ', message, '\n')
  end
  vim.cmd('cquit 1')
end
