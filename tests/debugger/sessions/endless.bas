Sub Main
    Dim i As Long, s As Long
    For i = 1 To 2000000000
        s = (s + i) Mod 7
    Next i
    Print "done"; s
End Sub
