' The Err object, the Error statement and Error$, Option Compare Text, run-time errors
Option Compare Text

Sub Main
    On Error Resume Next
    Error 53
    Print Err.Number; Err.Description       ' expect:  53 File not found
    Err.Raise 1000, "Parser", "bad token"
    Print Err.Source; " "; Err.Description  ' expect: Parser bad token
    Err.Clear
    Print "[" & Err.Source & "]"; Err.Number ' expect: [] 0
    Print Error$(11); "/"; Error(62)        ' expect: Division by zero/Input past end of file
    Print Error(76); "/"; Error(9)          ' expect: Path not found/Subscript out of range
    x = 1 / 0
    Print Error()                           ' expect: Division by zero
    Print "abc" = "ABC"; "a" < "B"; "abc" Like "A?C"   ' expect: TrueTrueTrue
    Select Case "HELLO"
        Case "hello": Print "case-blind"    ' expect: case-blind
    End Select
    b = "x" Like "[x"
    Print Err.Number                        ' expect:  93
    Err.Clear
    On -1 GoTo done
    Print Err.Number                        ' expect:  5
    On Error GoTo 0
done:
    Return                                  ' expect error: Return without GoSub
End Sub
