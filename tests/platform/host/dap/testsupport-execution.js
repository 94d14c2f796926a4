// macrohost dap driven by the published VS Code DAP test client
// (@vscode/debugadapter-testsupport, pinned in client/package-lock.json; in the test
// command through RunTestClient.cmake), as dap-mode-execution.el drives it: a function breakpoint with a
// condition, the stop on entry, a goto target and the goto, a refused one, the caller
// restarted, a run to cursor (a breakpoint for the run), the end.
//   NODE_PATH=<folder of node_modules> node testsupport-execution.js MACROHOST SCRATCH-FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [macrohost, scratch] = process.argv.slice(2);
const program = path.join(scratch, 'moving.bas');
fs.writeFileSync(program, [
    'Function Square(x As Long) As Long', '    Square = x * x', 'End Function', '',
    'Sub Main', '    Dim total As Long', '    Dim count As Long', '    For count = 1 To 3',
    '        total = total + Square(count)', '    Next count', '    Print "total"; total', 'End Sub', ''].join('\n'));

const say = (text) => console.log(text);
const stack = async (dc) =>
    (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames.map((f) => `${f.name}:${f.line}`).join(' ');
const stop = async (dc, request) => {
    const stopped = dc.waitForEvent('stopped');
    await request();
    return (await stopped).body.reason;
};

(async () => {
    const dc = new DebugClient(macrohost, 'dap', 'macrohost');
    await dc.start();
    try {
        const capabilities = (await dc.initializeRequest()).body;
        say(`capabilities ${['supportsGotoTargetsRequest', 'supportsRestartFrame', 'supportsFunctionBreakpoints']
            .filter((name) => capabilities[name]).join(' ')}`);
        const entry = dc.waitForEvent('stopped');
        await dc.launchRequest({ program, answer: 'ok', stopOnEntry: true });
        const answers = (await dc.setFunctionBreakpointsRequest({
            breakpoints: [{ name: 'Square', condition: 'x = 2' }, { name: 'Cube' }] })).body.breakpoints;
        say(`function breakpoints ${answers.map((b) => (b.verified ? `line ${b.line}` : b.message)).join(', ')}`);
        await dc.configurationDoneRequest();
        say(`stopped ${(await entry).body.reason}`);
        say(`stopped ${await stop(dc, () => dc.continueRequest({ threadId: 1 }))}`);
        say(`stack ${await stack(dc)}`);
        const targets = (await dc.gotoTargetsRequest({ source: { path: program }, line: 3 })).body.targets;
        say(`goto target line ${targets[0].line}`);
        say(`stopped ${await stop(dc, () => dc.gotoRequest({ threadId: 1, targetId: targets[0].id }))}`);
        say(`stack ${await stack(dc)}`);
        await dc.gotoTargetsRequest({ source: { path: program }, line: 9 }).then(
            () => say('goto target line 9 answered'), (error) => say(`refused: ${error.message}`));
        say(`stopped ${await stop(dc, () => dc.restartFrameRequest({ frameId: 2 }))}`);
        say(`stack ${await stack(dc)}`);
        await dc.setFunctionBreakpointsRequest({ breakpoints: [] });
        // Run to cursor as clients do it: a breakpoint for the run, taken away after it.
        await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [{ line: 11 }] });
        say(`stopped ${await stop(dc, () => dc.continueRequest({ threadId: 1 }))}`);
        say(`stack ${await stack(dc)}`);
        await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [] });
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
