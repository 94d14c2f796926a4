' foreach: For Each over a typed array, a Variant array, a Split result, an array field of
' a record and a Collection of numbers and texts
Type Sheet
    Widths(1 To 16) As Long
End Type

Sub Main
    Dim nums(1 To 1000) As Long, vals(0 To 499) As Variant, sh As Sheet, c As New Collection
    Dim i As Long, rep As Long, total As Long, x As Variant, w As Variant, part As Variant
    For i = 1 To 1000
        nums(i) = i Mod 37
    Next i
    For i = 0 To 499
        If i Mod 2 = 0 Then vals(i) = i Else vals(i) = i * 0.5
    Next i
    For i = 1 To 16
        sh.Widths(i) = i * 3
    Next i
    For i = 1 To 300
        If i Mod 3 = 0 Then c.Add "T" & i Else c.Add i
    Next i
    For rep = 1 To 3000
        For Each x In nums
            total = total + x
        Next x
        For Each x In vals
            total = total + Int(x)
        Next x
        For Each w In sh.Widths
            total = total + w
        Next w
        For Each part In Split("alpha,beta,gamma,delta", ",")
            total = total + Len(part)
        Next part
        For Each x In c
            If VarType(x) = vbString Then total = total + Len(x) Else total = total + x
        Next x
        total = total Mod 10000000
    Next rep
    Print total
End Sub
