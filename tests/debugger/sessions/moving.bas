Dim calls As Long
Sub Main
    Dim i As Long, total As Long
    total = 1
    For i = 1 To 2
        total = total + Twice(i)
    Next i
    Select Case total
    Case 7
        Print "seven"
    Case Else
        Print "other"; total
    End Select
    With New Collection
        .Add total
        Print "items"; .Count
    End With
    Bump total
    Print "total"; total; "calls"; calls
End Sub

Function Twice(ByVal n As Long) As Long
    calls = calls + 1
    n = n * 2
    Twice = n
End Function

Sub Bump(ByRef value As Long)
    value = value + 100
End Sub
