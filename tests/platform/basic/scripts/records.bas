' User-defined types: fields, nesting, arrays of records, copies and references
Type Point
    X As Long
    Y As Long
    Name As String
End Type

Public Type Segment
    A As Point
    B As Point
    Label
End Type

Dim origin As Point

Function Len2(p As Point) As Long
    Len2 = p.X * p.X + p.Y * p.Y
End Function

Sub Move(p As Point, dx As Long)
    p.X = p.X + dx
End Sub

Function MakePoint(x As Long, y As Long) As Point
    MakePoint.X = x
    MakePoint.Y = y
End Function

Sub Main
    Dim p As Point, q As Point, s As Segment
    p.X = 3: p.Y = 4: p.Name = "p"
    Print p.X; p.Y; p.Name; Len2(p)        ' expect:  3  4 p 25
    q = p
    q.X = 10
    Print p.X; q.X                         ' expect:  3  10
    Move p, 5
    Print p.X                              ' expect:  8
    s.B.Y = 7
    s.A = p
    s.Label = "seg"
    Print s.A.X; s.B.Y; s.A.Name; s.Label  ' expect:  8  7 pseg
    Dim pts(1 To 3) As Point
    pts(2).X = 22
    pts(3) = MakePoint(5, 6)
    Print pts(2).X; pts(1).X; pts(3).Y     ' expect:  22  0  6
    Print MakePoint(1, 9).Y                ' expect:  9
    Dim dyn() As Point
    ReDim dyn(1 To 2)
    dyn(1).Name = "d"
    ReDim Preserve dyn(1 To 4)
    Print dyn(1).Name; UBound(dyn)         ' expect: d 4
    origin.Y = -1
    Print origin.Y                         ' expect: -1
    p.X = "12"
    Print p.X + 1                          ' expect:  13
    p.X = "twelve"                         ' expect error: Type mismatch
End Sub
