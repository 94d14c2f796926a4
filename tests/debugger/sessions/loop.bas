Sub Main
    Dim i As Long, s As Long
    Dim t As String
    For i = 1 To 3
        s = s + Twice(i)
    Next i
    Print "sum"; s
End Sub

Function Twice(n As Long) As Long
    Twice = n * 2
End Function
