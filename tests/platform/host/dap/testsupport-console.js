// The Immediate console through the published VS Code DAP test client
// (@vscode/debugadapter-testsupport, pinned in client/package-lock.json; in the test
// command through RunTestClient.cmake), as dap-mode-console.el drives it through Emacs: a stop at a
// breakpoint, repl lines (a call of the script's function, statements that print, a
// refused declaration), completions, values set through setVariable and setExpression.
//   NODE_PATH=<folder of node_modules> node testsupport-console.js MACROHOST SCRATCH-FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [macrohost, scratch] = process.argv.slice(2);
const program = path.join(scratch, 'console.bas');
fs.writeFileSync(program, [
    'Function Square(x As Long) As Long', '    Square = x * x', 'End Function', '',
    'Sub Main', '    Dim total As Long', '    Dim count As Long', '    Dim c As New Collection',
    '    For count = 1 To 3', '        total = total + Square(count)', '    Next count',
    '    Print "total"; total; c.Count', 'End Sub', ''].join('\n'));

const say = (text) => console.log(text);
const repl = async (dc, expression, frameId) => {
    try {
        return (await dc.evaluateRequest({ expression, frameId, context: 'repl' })).body.result;
    } catch (error) {
        return `refused: ${error.message}`;
    }
};

(async () => {
    const dc = new DebugClient(macrohost, 'dap', 'macrohost');
    await dc.start();
    try {
        await dc.hitBreakpoint({ program, answer: 'ok' }, { path: program, line: 2 });
        say('stopped breakpoint');
        say(`repl ${await repl(dc, 'Square(x + 1)', 1)}`);
        const printed = dc.waitForEvent('output');
        say(`repl [${await repl(dc, 'c.Add "one": c.Add 2: ? c.Count; c(1)', 2)}]`);
        say(`printed ${(await printed).body.output.trim()}`);
        say(`repl ${await repl(dc, 'Dim q', 1)}`);
        const targets = (await dc.send('completions', { text: '? c.C', column: 6, frameId: 2 })).body.targets;
        say(`completions ${targets.map((t) => `${t.label}:${t.type}`).join(' ')}`);
        const scopes = (await dc.scopesRequest({ frameId: 2 })).body.scopes;
        const set = await dc.send('setVariable', { variablesReference: scopes[0].variablesReference, name: 'total', value: '"40"' });
        say(`setVariable total ${set.body.value}`);
        try {
            await dc.send('setVariable', { variablesReference: scopes[0].variablesReference, name: 'count', value: '2' });
        } catch (error) {
            say(`setVariable count refused: ${error.message}`);
        }
        const expression = await dc.send('setExpression', { expression: 'x', value: 'x * 3', frameId: 1 });
        say(`setExpression x ${expression.body.value}`);
        await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [] });
        const output = dc.waitForEvent('output');
        const exited = dc.waitForEvent('exited');
        await dc.continueRequest({ threadId: 1 });
        say(`printed ${(await output).body.output.trim()}`);
        say(`exited ${(await exited).body.exitCode}`);
        await dc.disconnectRequest({});
    } finally {
        // The session has ended (or failed): a second disconnect would write to an adapter that
        // has exited, so the process is only ended.
        dc.stopAdapter();
    }
})().catch((error) => {
    console.log(`FAILED: ${error.message}`);
    process.exit(1);
});
