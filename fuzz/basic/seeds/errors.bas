' Error trapping: handlers, Resume forms, Err.Raise, errors passed to callers
'? Err.Number
'? Err.Description
Function Risky(n As Integer) As Integer
    On Error GoTo fail
    Risky = 100 \ n
    Exit Function
fail:
    Risky = -Err.Number
    Resume Next
End Function
Sub Deep(k As Long)
    If k = 0 Then Err.Raise 1234, "Deep", "bottom reached"
    Deep k - 1
End Sub
Sub Main
    Dim i As Integer, x, s As String
    On Error Resume Next
    x = 1 / 0
    Print Err.Number; Err.Description
    Err.Clear
    Error 6
    Print Err; Error$(Err)
    On Error GoTo handler
    Print Risky(0); Risky(5)
    Deep 3
    s = "after"
    i = 32767
    i = i + 1
    Print "not here"
    On Error GoTo 0
    Exit Sub
handler:
    Print "handler"; Err.Number; Err.Source; Err.Description
    If Err.Number = 1234 Then Resume Next
    If Err.Number = 6 Then
        i = 0
        Resume Next
    End If
    Resume done
done:
    Print s
End Sub
