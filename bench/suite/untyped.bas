' untyped: a recorded-macro style script with no declared types: Dim x only, Functions
' with untyped parameters and results, Variants holding Integers, Longs and Doubles
Function Gcd(a, b)
    If b = 0 Then
        Gcd = a
    Else
        Gcd = Gcd(b, a Mod b)
    End If
End Function

Function Steps(ByVal n)
    Dim c
    c = 0
    Do While n <> 1
        If n Mod 2 = 0 Then n = n \ 2 Else n = 3 * n + 1
        c = c + 1
    Loop
    Steps = c
End Function

Function Price(qty, unit, rate)
    Dim gross
    gross = qty * unit
    If qty > 50 Then gross = gross * 0.9
    Price = gross + gross * rate
End Function

Sub Main
    Dim i, rep, total, g, s, p, count
    total = 0: g = 0: s = 0: count = 0
    For rep = 1 To 4
    For i = 1 To 99999
        g = g + Gcd(i, 360 + rep)
        p = Price(i Mod 97, 2.5, 0.25)
        total = total + Int(p)
        If i Mod 6 = 0 Then
            s = s + Steps(i)
            count = count + 1
        End If
    Next i
    Next rep
    Print (g + total + s + count) Mod 1000000007
End Sub
