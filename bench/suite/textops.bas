' textops: Replace, UCase$, InStr and Mid$ over a generated netlist text
Sub Main
    Dim lines() As String, text As String, t As String, u As String
    Dim i As Long, rep As Long, p As Long, hits As Long, sum As Long, q As Long
    ReDim lines(1 To 6000)
    For i = 1 To 6000
        lines(i) = "Part R" & i & " on net N" & (i Mod 37) & " at pin " & (i Mod 5)
    Next i
    text = Join(lines, vbLf)
    For rep = 1 To 40
        t = Replace(text, "net", "signal")
        u = UCase$(t)
        p = InStr(u, "SIGNAL N1")
        Do While p > 0
            hits = hits + 1
            p = InStr(p + 1, u, "SIGNAL N1")
        Loop
        p = InStr(t, "Part R")
        Do While p > 0
            q = InStr(p, t, " on")
            sum = (sum + Val(Mid$(t, p + 6, q - p - 6))) Mod 1000000
            p = InStr(q, t, "Part R")
        Loop
        sum = sum + Len(Mid$(u, rep * 100, 50)) + Asc(Mid$(u, rep * 10 + 3, 1))
    Next rep
    Print hits + sum
End Sub
