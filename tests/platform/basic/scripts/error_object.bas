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
    Err.Clear
    ' Err.Raise with named arguments, and the help members
    Err.Raise Number:=1000, Description:="custom", HelpFile:="h.chm", HelpContext:=7
    Print Err.Number; Err.Description; " "; Err.HelpFile; Err.HelpContext; Err.LastDllError   ' expect:  1000 custom h.chm 7  0
    Err.Clear
    Print Err.HelpFile; Err.HelpContext     ' expect:  0
    x = 1 / 0
    Print Err.Number; Len(Err.HelpFile)     ' expect:  11  0
    ' library functions take named arguments too
    Print Format(Format:="0.00", Expression:=3.14159); " "; Replace("aXbXc", "X", Replace:="-", Count:=1)   ' expect: 3.14 a-bXc
    On Error GoTo 0
done:
    Return                                  ' expect error: Return without GoSub
End Sub
