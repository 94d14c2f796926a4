// The editor's side of the two servers: the language client starts `macrohost lsp` for
// Basic files, and the debugger type "macro" starts `macrohost dap`.
"use strict";
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function macrohost() {
  return vscode.workspace.getConfiguration("macrobasic").get("macrohost") || "macrohost";
}

function activate(context) {
  client = new LanguageClient("macrobasic", "Macro Basic",
    { command: macrohost(), args: ["lsp"] },
    { documentSelector: [{ scheme: "file", language: "macrobasic" }] });
  client.start();
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory("macro", {
    createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(macrohost(), ["dap"]),
  }));
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
