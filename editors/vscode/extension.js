// The editor's side of the two servers: the language client starts `macrohost lsp` for
// Basic files, and the debugger type "macro" starts `macrohost dap`. The server's lenses and
// actions name the commands below: "Run" (macrohost run in a terminal), "Debug" (a launch
// of the debugger type), "Run test" (macrohost test --filter), "Debug test" (a launch with
// "test"), "Edit dialog" (macrohost design on the block in a terminal, the file saved first).
"use strict";
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function macrohost() {
  return vscode.workspace.getConfiguration("macrobasic").get("macrohost") || "macrohost";
}

// A word of a shell command line, quoted for a POSIX shell or for cmd.
function quoted(word) {
  if (process.platform === "win32") return `"${word.replace(/"/g, '""')}"`;
  return `'${word.replace(/'/g, "'\\''")}'`;
}

async function saved(file) {
  const doc = vscode.workspace.textDocuments.find((d) => d.uri.fsPath === file);
  if (doc && doc.isDirty) await doc.save();
}

async function run(file) {
  await saved(file);
  const terminal = vscode.window.createTerminal({ name: "Macro run" });
  terminal.show();
  terminal.sendText([macrohost(), "run", file].map(quoted).join(" "));
}

function debug(file, name, extra) {
  return vscode.debug.startDebugging(vscode.workspace.getWorkspaceFolder(vscode.Uri.file(file)),
    Object.assign({ type: "macro", request: "launch", name, program: file, stopOnEntry: true }, extra || {}));
}

// A test alone: macrohost test on the modules of its project with a filter of its name.
async function runTest(files, name) {
  await vscode.workspace.saveAll(false);
  const terminal = vscode.window.createTerminal({ name: "Macro test" });
  terminal.show();
  terminal.sendText([macrohost(), "test", ...files, "--filter", name].map(quoted).join(" "));
}

// The designer on the block at the line: in a terminal, where the designer's prompt reads
// its edits when no window system shows its window; the saved file is reloaded when it changes.
async function editDialog(file, line) {
  await saved(file);
  const terminal = vscode.window.createTerminal({ name: "Macro dialog" });
  terminal.show();
  terminal.sendText([macrohost(), "design", file, "--line", String(line)].map(quoted).join(" "));
}

function activate(context) {
  client = new LanguageClient("macrobasic", "Macro Basic",
    { command: macrohost(), args: ["lsp"] },
    { documentSelector: [{ scheme: "file", language: "macrobasic" }] });
  client.start();
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory("macro", {
      createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(macrohost(), ["dap"]),
    }),
    vscode.commands.registerCommand("macrobasic.run", (file) => run(file)),
    vscode.commands.registerCommand("macrobasic.debug", (file, procedure) => debug(file, `Debug ${procedure}`)),
    vscode.commands.registerCommand("macrobasic.runTest", (files, name) => runTest(files, name)),
    vscode.commands.registerCommand("macrobasic.debugTest", (file, name) => debug(file, `Debug ${name}`, { test: name })),
    vscode.commands.registerCommand("macrobasic.editDialog", (file, line) => editDialog(file, line)));
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
