' logic: Boolean conditions with And, Or, Not and Xor over comparisons and Boolean
' variables, and the same operators bit by bit on Longs
Sub Main
    Dim a As Boolean, b As Boolean, c As Boolean, i As Long, x As Long, y As Long
    Dim count As Long, flags As Long
    For i = 1 To 1000000
        x = i Mod 7
        y = i Mod 11
        a = x > 3
        b = y < 5 Or x = 0
        c = Not a Xor b
        If (a And b) Or (c And Not (x = y)) Then count = count + 1
        If a Xor (y > 8) Then count = count + 2
        If Not (x < 2 Or y > 9) And c Then count = count + 3
        If x = 1 Or y = 1 Or (x = 2 And y = 2) Then count = count + 5
        Do While x > 0 And (y > 0 Or b)
            x = x - 2
            count = count + 1
        Loop
        flags = (flags Xor (i And 1023)) Or (i And 3)
    Next i
    Print count + flags
End Sub
