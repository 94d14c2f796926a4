' mixed: Double, Single, Integer, Long and Currency mixed in one expression, each result
' stored in a variable of another type (values chosen so every step is exact)
Sub Main
    Dim d As Double, s As Single, n As Integer, l As Long, c As Currency
    Dim acc As Currency, total As Double, k As Long, small As Integer, i As Long
    For i = 1 To 1000000
        n = i Mod 100
        l = i Mod 1000
        s = (i Mod 64) * 0.25
        d = (i Mod 50) * 0.5
        c = (i Mod 80) * 0.25
        acc = acc + c * n + l - s * 2 + d
        total = total + n * l / 4 + s * d - c
        If total > 1000000 Then total = total - 1000000
        k = (k + (l * n) \ 7 + Int(s) * n + 13 - (n + l) Mod 13) Mod 1000000
        small = (n * 3 + l Mod 7) \ 2 + small \ 3
    Next i
    Print Int(acc) Mod 1000000 + Int(total) + k Mod 1000000 + small
End Sub
