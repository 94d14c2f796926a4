// macrohost dap's error and data breakpoints driven by the published VS Code DAP test
// client (@vscode/debugadapter-testsupport, from npm; run as testsupport-session.js is):
// the exception filters initialize offers, "All errors" with a condition on Err stopping
// where an error is raised though a handler takes it, exceptionInfo there, a data
// breakpoint on a local set from the Locals listing stopping after the handler's write,
// and the error nobody handles stopping as "Unhandled errors" asks.
//   NODE_PATH=<folder of node_modules> node testsupport-breaks.js MACROHOST SCRATCH-FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [macrohost, scratch] = process.argv.slice(2);
const program = path.join(scratch, 'handled.bas');
fs.writeFileSync(program, [
    'Sub Main', '    On Error GoTo Handler', '    Dim n As Long', '    n = Parse("x")', '    Exit Sub', 'Handler:',
    '    Print "handled"; Err.Number; Err.Source', '    n = Err.Number', '    Resume Done', 'Done:', '    On Error GoTo 0', '    n = 1 \\ 0',
    'End Sub', 'Function Parse(t As String) As Long', '    Err.Raise 13, "JSON", "bad text"', 'End Function', ''].join('\n'));

const say = (text) => console.log(text);
const stack = async (dc) =>
    (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames.map((f) => `${f.name}:${f.line}`).join(' ');

(async () => {
    const dc = new DebugClient(macrohost, 'dap', 'macrohost');
    await dc.start();
    try {
        const capabilities = (await dc.initializeRequest()).body;
        say(`filters ${capabilities.exceptionBreakpointFilters.map((f) => `${f.filter}:${f.label}:${f.default}`).join(' ')}`);
        say(`filter options ${capabilities.supportsExceptionFilterOptions}`);
        const initialized = dc.waitForEvent('initialized');
        await dc.launchRequest({ program, answer: 'ok' });
        await initialized;
        const answer = await dc.setExceptionBreakpointsRequest({
            filters: ['unhandled'], filterOptions: [{ filterId: 'all', condition: 'Err.Source = "JSON"' }] });
        say(`set ${answer.body.breakpoints.map((b) => b.verified).join(' ')}`);
        let stopped = dc.waitForEvent('stopped');
        await dc.configurationDoneRequest();
        let event = await stopped;
        say(`stopped ${event.body.reason}: ${event.body.description}`);
        say(`stack ${await stack(dc)}`);
        const exception = (await dc.exceptionInfoRequest({ threadId: 1 })).body;
        say(`exception ${exception.exceptionId}: ${exception.description} ${exception.breakMode} (${exception.details.stackTrace})`);
        say(`data breakpoints ${capabilities.supportsDataBreakpoints}`);
        const scopes = (await dc.scopesRequest({ frameId: 2 })).body.scopes;
        const info = await dc.customRequest('dataBreakpointInfo', { variablesReference: scopes[0].variablesReference, name: 'n' });
        say(`data id ${info.body.dataId} ${info.body.accessTypes.join(',')}`);
        const set = await dc.customRequest('setDataBreakpoints', { breakpoints: [{ dataId: info.body.dataId }] });
        say(`data set ${set.body.breakpoints.map((b) => b.verified).join(' ')}`);
        stopped = dc.waitForEvent('stopped');
        await dc.continueRequest({ threadId: 1 });
        event = await stopped;
        say(`stopped ${event.body.reason}: ${event.body.description}`);
        stopped = dc.waitForEvent('stopped');
        await dc.continueRequest({ threadId: 1 });
        event = await stopped;
        say(`stopped ${event.body.reason}: ${event.body.description}`);
        say(`breakMode ${(await dc.exceptionInfoRequest({ threadId: 1 })).body.breakMode}`);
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
