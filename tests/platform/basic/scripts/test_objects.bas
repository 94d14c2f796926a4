' The test library: Assert and Fakes made by CreateObject, as a debug session of one test makes them
Declare Function ShiftKeyDown App () As Integer

Sub Main
    Dim a As Object, f As Object
    Set a = CreateObject("MacroTest.Assert")
    Set f = CreateObject("macrotest.fakes")
    Print TypeName(a); " "; TypeName(f); " "; TypeName(f.MsgBox)   ' expect: Assert Fakes Fake
    On Error Resume Next
    a.AreEqual 3, 1 + 2
    Print Err.Number                                  ' expect:  0
    a.AreEqual "x", "y", "why"
    Print Err.Number; " "; Err.Source; ": "; Err.Description   ' expect:  1001  Assert: AreEqual: expected "x", actual "y" (why)
    Err.Clear
    a.Inconclusive "later"
    Print Err.Number; " "; Err.Description            ' expect:  1002  Inconclusive: later
    Err.Clear
    f.MsgBox.Returns vbNo
    Print MsgBox("Sure?", vbYesNo); f.MsgBox.Count; " "; f.MsgBox.Text   ' expect:  7  1  Sure?
    f.Now.Returns #1/2/2026 10:30:00 AM#
    Print Year(Date); Hour(Now); Timer                ' expect:  2026  10  37800
    f.Rnd.Returns 0.25
    Print Rnd; Rnd                                    ' expect:  0.25  0.25
    f.Host("ShiftKeyDown").Returns 1
    Print ShiftKeyDown(); f.Host("shiftkeydown").Count ' expect:  1  1
    f.Host("NoSuchFunction").Returns 1
    Print Err.Number; " "; Err.Description            ' expect:  1001  Fakes.Host("NoSuchFunction"): NoSuchFunction is no host function of the declaration header (RunProcess, GetStringParameter, ShowInfo ...)
    Err.Clear
    f.MsgBox.Verify Times:=2
    Print Err.Description                             ' expect: Verify: MsgBox was called once, expected 2 times
    Err.Clear
    Print CreateObject("MacroTest.Nothing") Is Nothing
    Print Err.Number                                  ' expect:  429
End Sub
