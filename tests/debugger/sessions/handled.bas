' Errors raised where a handler takes them, and one that nobody takes
Sub Main
    On Error GoTo Handler
    Dim n As Long
    n = Parse("x")
    Print "not here"
    Exit Sub
Handler:
    Print "handled"; Err.Number; Err.Source
    Resume Done
Done:
    On Error GoTo 0
    n = 1 \ 0
End Sub
Function Parse(t As String) As Long
    Err.Raise 13, "JSON", "bad text"
End Function
