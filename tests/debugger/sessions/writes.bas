' Writes to watch: a local, an element, a field, a module variable, a call's parameter
Type Pt
    x As Long
    y As Long
End Type
Dim g As Long
Sub Main
    Dim i As Long, total As Long
    Dim a(1 To 3) As Long
    Dim p As Pt
    For i = 1 To 3
        a(i) = i * i
        total = total + a(i)
    Next i
    p.y = 4
    Bump total
    g = total
End Sub
Sub Bump(n As Long)
    n = n + 100
End Sub
