Sub Main
    Dim i As Long, s As Long
    For i = 1 To 1000000
        s = s + 1
    Next i
    Print "done"; s
End Sub
