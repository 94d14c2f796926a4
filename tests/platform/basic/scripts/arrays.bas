' Arrays: bounds, dimensions, ReDim, Preserve, Erase, For Each
Option Base 0
Sub Fill(a() As Long)
    Dim i As Long
    For i = LBound(a) To UBound(a)
        a(i) = i * i
    Next
End Sub

Function Sum(a() As Long) As Long
    Dim v
    For Each v In a
        Sum = Sum + v
    Next
End Function

' A fixed array declared in a procedure is a fresh one at every call.
Function Fresh(ByVal k As Long) As Long
    Dim box(1 To 3) As Long, names(2) As String, grid(1, 1 To 2) As Variant
    Fresh = box(2) + Len(names(1)) + IsEmpty(grid(1, 2))
    box(2) = k: names(1) = "used": grid(1, 2) = k
End Function

Sub Main
    Dim a(5) As Long
    Print Fresh(5); Fresh(6)               ' expect: -1 -1
    Print LBound(a); UBound(a)             ' expect:  0  5
    Dim b(1 To 3, 2 To 4) As String
    Print LBound(b, 2); UBound(b, 2); UBound(b, 1) ' expect:  2  4  3
    b(3, 4) = "corner"
    Print b(3, 4); "|"; b(1, 2); "|"       ' expect: corner||
    Dim d() As Long
    ReDim d(1 To 4)
    Fill d
    Print d(1); d(4); Sum(d)               ' expect:  1  16  30
    ReDim Preserve d(1 To 6)
    Print d(4); d(6); UBound(d)            ' expect:  16  0  6
    ReDim d(2)
    Print d(1); LBound(d)                  ' expect:  0  0
    Erase d
    Print IsArray(d)                       ' expect: True
    Dim m(1, 1, 1, 1, 1, 1, 1, 1) As Integer
    m(1, 1, 1, 1, 1, 1, 1, 1) = 8
    Print m(1, 1, 1, 1, 1, 1, 1, 1)        ' expect:  8
    a(2) = 7
    Erase a
    Print a(2); UBound(a)                  ' expect:  0  5
    Dim v
    ReDim v(1 To 2)
    v(1) = "x": v(2) = 3
    Print v(1); v(2)                       ' expect: x 3
    Dim c() As Long
    ReDim d(2)
    c = d
    Print UBound(c)                        ' expect:  2
    Dim s(1 To 2) As String
    s(1) = "a"
    s(2) = s(1) & "b"
    Print s(2)                             ' expect: ab
    Print a(6)                             ' expect error: Subscript out of range
End Sub
