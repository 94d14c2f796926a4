' variants: Variant variables whose subtype changes inside the loop (Integer, Long, Double,
' String, Boolean), a Variant array of mixed items, and Variant arithmetic and comparison
Sub Main
    Dim v As Variant, w As Variant, acc As Variant, items(0 To 63) As Variant
    Dim i As Long, count As Long, flag As Variant
    acc = 0
    For i = 0 To 63
        Select Case i Mod 4
            Case 0: items(i) = i
            Case 1: items(i) = i * 1.5
            Case 2: items(i) = CStr(i)
            Case 3: items(i) = (i Mod 8 = 3)
        End Select
    Next i
    For i = 1 To 1000000
        v = i Mod 1000
        w = v * 2 + 1
        If i Mod 3 = 0 Then w = w / 4
        flag = w > 300
        If flag Then acc = acc + 1
        v = items(i Mod 64)
        If VarType(v) = vbString Then
            acc = acc + Len(v)
        ElseIf VarType(v) = vbBoolean Then
            If v Then acc = acc + 3
        Else
            acc = acc + v
        End If
        If acc > 1000000 Then acc = acc - 1000000
    Next i
    Print Int(acc)
End Sub
