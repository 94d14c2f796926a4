' Error trapping: On Error Resume Next, On Error GoTo, Resume, the Err object
Function SafeDivide(a, b)
    On Error GoTo failed
    SafeDivide = a / b
    Exit Function
failed:
    SafeDivide = -1
End Function

Sub Inner()
    Dim i As Integer
    i = 40000
    Print "not reached"
End Sub

Sub Outer()
    On Error GoTo trap
    Inner
    Print "not reached either"
    Exit Sub
trap:
    Print "trapped in Outer:"; Err.Number; Err.Description
End Sub

Sub Main
    Dim x, tries As Integer
    On Error Resume Next
    x = 1 / 0
    Print Err.Number; Err.Description      ' expect:  11 Division by zero
    Err.Clear
    Print Err                              ' expect:  0
    On Error GoTo 0
    Print SafeDivide(6, 3); SafeDivide(1, 0) ' expect:  2 -1
    Outer                                  ' expect: trapped in Outer: 6 Overflow
    On Error GoTo retry
    If tries < 3 Then Err.Raise 5
    Print "tries"; tries                   ' expect: tries 3
    On Error GoTo skip
    Err.Raise 1001, "src", "custom failure"
    Print "skipped"
skip:
    Print Err.Number; Err.Description      ' expect:  1001 custom failure
    Resume after
after:
    Print "after"                          ' expect: after
    On Error GoTo 0
    Err.Raise 9                            ' expect error: Subscript out of range
    Exit Sub
retry:
    tries = tries + 1
    Resume
End Sub
