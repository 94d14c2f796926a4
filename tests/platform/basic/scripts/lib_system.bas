' The system around a script: Environ, Shell (refused where scripts are kept to a folder,
' as the test keeps them), DoEvents, MsgBox with its button sets (the test answers each box
' with its default button and shows it as "[caption] text").
Sub Main()
    Dim r
    Print Environ("PATH") <> ""; Environ$("NO_SUCH_VARIABLE_OF_BASIC") = ""; Environ(1) <> ""; InStr(Environ(1), "=") > 1   ' expect: TrueTrueTrueTrue
    Print Environ(100000) = ""                        ' expect: True
    Print DoEvents()                                   ' expect:  0
    r = MsgBox("Save?", vbYesNoCancel + vbQuestion, "Editor")   ' expect: [Editor] Save?
    Print r = vbYes                                    ' expect: True
    r = MsgBox("Again?", vbRetryCancel + vbDefaultButton2, "Disk")   ' expect: [Disk] Again?
    Print r = vbCancel                                 ' expect: True
    r = MsgBox("Go on?", vbOKCancel, "Run")           ' expect: [Run] Go on?
    Print r                                            ' expect:  1
    MsgBox "Done", vbInformation, "Run"               ' expect: [Run] Done
    On Error Resume Next
    r = Environ(""): Print Err.Number: Err.Clear       ' expect:  5
    r = Environ(0): Print Err.Number: Err.Clear        ' expect:  5
    r = Shell("no_such_program_of_basic_xyz"): Print Err.Number: Err.Clear   ' expect:  70
    r = Shell(""): Print Err.Number: Err.Clear         ' expect:  5
    r = Shell("x", 9): Print Err.Number: Err.Clear     ' expect:  5
End Sub
