Sub Main
    Dim i As Long, n As Long
    For i = 1 To 100000000: n = n + 1: Next i
    Print "done"; n
End Sub
