' Records: nested Types, arrays of records, ReDim Preserve, With, copies and record results
Type Point
    X As Long
    Y As Long
    Tag As String
End Type
Type Segment
    A As Point
    B As Point
    W As Double
End Type
Type Poly
    Name As String
    First As Segment
    Count As Integer
End Type
'? ps(2).X + ps(1).Y
'? s.A.Tag & s.B.Tag
'? p
Function Mk(x As Long, y As Long) As Point
    Mk.X = x: Mk.Y = y: Mk.Tag = "m" & x
End Function
Sub Grow(s As Segment, n As Long)
    s.A.X = s.A.X + n
    s.B = Mk(n, n * 2)
End Sub
Sub Main
    Dim p As Point, s As Segment, q As Poly, i As Long
    Dim ps() As Point
    ReDim ps(1 To 3)
    For i = 1 To 3
        ps(i) = Mk(i, i * i)
    Next i
    ReDim Preserve ps(1 To 6)
    ps(6).Tag = ps(2).Tag & "/" & ps(3).Tag
    s.A = ps(2)
    Grow s, 7
    With q
        .Name = "q"
        .First = s
        .First.B.Tag = "inner"
        .Count = UBound(ps) - LBound(ps) + 1
    End With
    p = q.First.B
    Print p.X; p.Y; p.Tag; q.Count; Mk(4, 5).Y; ps(6).Tag
    ReDim Preserve ps(0 To 1)
    Erase ps
    Dim fixed(2, 1 To 2) As Segment
    fixed(1, 2).B.Y = 9
    Print fixed(1, 2).B.Y
End Sub
