// macrohost dap driven by the published VS Code DAP test client
// (@vscode/debugadapter-testsupport, pinned in client/package-lock.json; in the test
// command through RunTestClient.cmake). The same session as dap-mode-session.el: a breakpoint in Square,
// the stack and the locals there, on to a run-time error with its stack, the end.
//   NODE_PATH=<folder of node_modules> node testsupport-session.js MACROHOST SCRATCH-FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [macrohost, scratch] = process.argv.slice(2);
const program = path.join(scratch, 'squares.bas');
fs.writeFileSync(program, [
    'Function Square(x As Long) As Long', '    Square = x * x', 'End Function', '',
    'Function Ratio(n As Long) As Long', '    Ratio = 10 / (n - 14)', 'End Function', '',
    'Sub Main', '    Dim total As Long', '    Dim count As Long', '    For count = 1 To 3',
    '        total = total + Square(count)', '    Next count', '    Print Ratio(total)', 'End Sub', ''].join('\n'));

const say = (text) => console.log(text);
const stack = async (dc) =>
    (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames.map((f) => `${f.name}:${f.line}`).join(' ');
const locals = async (dc, frameId) => {
    const scopes = (await dc.scopesRequest({ frameId })).body.scopes;
    const variables = (await dc.variablesRequest({ variablesReference: scopes[0].variablesReference })).body.variables;
    return variables.map((v) => `${v.name}=${v.value}`).join(' ');
};

(async () => {
    const dc = new DebugClient(macrohost, 'dap', 'macrohost');
    await dc.start();
    try {
        await dc.hitBreakpoint({ program, answer: 'ok' }, { path: program, line: 2 });
        say('stopped breakpoint');
        say(`stack ${await stack(dc)}`);
        say(`locals ${await locals(dc, 1)}`);
        say(`caller ${await locals(dc, 2)}`);
        await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [] });
        const stopped = dc.waitForEvent('stopped');
        await dc.continueRequest({ threadId: 1 });
        const event = await stopped;
        say(`stopped ${event.body.reason}: ${event.body.description}`);
        const info = await dc.exceptionInfoRequest({ threadId: 1 });
        say(`exception ${info.body.exceptionId}: ${info.body.description}`);
        say(`stack ${await stack(dc)}`);
        say(`locals ${await locals(dc, 1)}`);
        say(`caller ${await locals(dc, 2)}`);
        const exited = dc.waitForEvent('exited');
        await dc.continueRequest({ threadId: 1 });
        say(`exited ${(await exited).body.exitCode}`);
        await dc.disconnectRequest({});
        say('disconnected');
    } finally {
        // The session has ended (or failed): a second disconnect would write to an adapter that
        // has exited, so the process is only ended.
        dc.stopAdapter();
    }
})().catch((error) => {
    console.log(`FAILED: ${error.message}`);
    process.exit(1);
});
