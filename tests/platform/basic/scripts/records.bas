' User-defined types: fields, nesting, arrays of records, array fields, copies and references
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

Const Slots = 4
Type Bag
    Count(1 To Slots) As Long
    Names(2) As String
    Spots(1 To 2) As Point
    Extra() As Double
    Pts() As Point
End Type

Type Shelf
    Top As Bag
    Label As String
End Type

Dim origin As Point

Sub Bump(n As Long)
    n = n + 1
End Sub

Sub Half(d As Double)
    d = d / 2
End Sub

Sub Exclaim(v)
    v = v & "!"
End Sub

Sub FillCounts(a() As Long)
    Dim i As Long
    For i = LBound(a) To UBound(a)
        a(i) = i * i
    Next
End Sub

Function SumOf(a() As Long) As Long
    Dim i As Long
    For i = LBound(a) To UBound(a)
        SumOf = SumOf + a(i)
    Next
End Function

Function Len2(p As Point) As Long
    Len2 = p.X * p.X + p.Y * p.Y
End Function

Sub Move(p As Point, dx As Long)
    p.X = p.X + dx
End Sub

Sub Regrow(b As Bag, x As Double)
    ReDim b.Extra(100)
End Sub

Function MakeBag(n As Long) As Bag
    ReDim MakeBag.Extra(1 To n)
    MakeBag.Extra(n) = n
End Function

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
    ' array fields: elements, bounds, copies, arrays of records with array fields, ByRef
    Dim bag As Bag, bags(1 To 2) As Bag, other As Bag, ds() As Double
    bag.Count(2) = 7: bag.Names(0) = "n0": bag.Spots(2).X = 9
    Print bag.Count(2); bag.Count(1); LBound(bag.Count); UBound(bag.Count); bag.Names(0); UBound(bag.Names); bag.Spots(2).X   ' expect:  7  0  1  4 n0 2  9
    Move bag.Spots(2), 1
    Bump bag.Count(2)
    Print bag.Spots(2).X; bag.Count(2)     ' expect:  10  8
    bag.Count(3) = 6: Half bag.Count(3): Exclaim bag.Names(1)
    Print bag.Count(3); bag.Names(1)       ' expect:  6 !
    other = bag
    other.Count(2) = -1
    Print bag.Count(2); other.Count(2)     ' expect:  8 -1
    bags(2).Count(4) = 44: bags(2).Spots(1).Name = "s"
    FillCounts bags(1).Count
    Print bags(2).Count(4); bags(1).Count(4); bags(2).Spots(1).Name; SumOf(bags(1).Count)   ' expect:  44  16 s 30
    With bags(2)
        .Count(1) = .Count(4) + 1
        Print .Count(1); UBound(.Spots)    ' expect:  45  2
    End With
    ReDim ds(1 To 3)
    bag.Extra = ds
    Print LBound(bag.Extra); UBound(bag.Extra); TypeName(bag.Extra)   ' expect:  1  3 Double()
    ' ReDim [Preserve] and Erase of dynamic array fields: of a record, an element of a record
    ' array, a nested record, inside With, a Function's result
    ReDim Preserve bag.Extra(1 To 5)
    bag.Extra(5) = 1.5
    Print bag.Extra(5); UBound(bag.Extra); UBound(ds)       ' expect:  1.5  5  3
    ReDim bags(1).Extra(2), bags(2).Extra(-1 To 0), bag.Pts(1 To 2)
    bags(1).Extra(2) = 7: bag.Pts(2).Name = "pt"
    Print UBound(bags(1).Extra); LBound(bags(2).Extra); bags(1).Extra(2); bag.Pts(2).Name; UBound(bags(2).Extra)   ' expect:  2 -1  7 pt 0
    Dim sh As Shelf, grid As Bag
    ReDim sh.Top.Extra(3, 1 To 2)
    sh.Top.Extra(3, 2) = 32
    Print UBound(sh.Top.Extra, 1); LBound(sh.Top.Extra, 2); sh.Top.Extra(3, 2)   ' expect:  3  1  32
    With bags(1)
        ReDim Preserve .Extra(4)
        Print .Extra(2); UBound(.Extra)    ' expect:  7  4
        Erase .Extra
    End With
    Erase bag.Count, bag.Pts
    Print bag.Count(2); IsArray(bag.Pts); UBound(MakeBag(3).Extra); MakeBag(2).Extra(2)   ' expect:  0 True 3  2
    ReDim bag.Pts(0)
    bag.Pts(0).X = "4"
    Print bag.Pts(0).X + 1                 ' expect:  5
    On Error Resume Next
    Print UBound(bags(1).Extra)
    Print Err.Number                       ' expect:  9
    Err.Clear
    ReDim bag.Count(9)
    Print Err.Description; bag.Count(4)    ' expect: This array is fixed or temporarily locked 0
    Err.Clear
    ReDim Preserve sh.Top.Extra(4, 1 To 2)
    Print Err.Number; sh.Top.Extra(3, 2)   ' expect:  9  32
    Err.Clear
    Regrow bag, bag.Extra(1)
    Print Err.Number; UBound(bag.Extra)    ' expect:  10  5
    On Error GoTo 0
    origin.Y = -1
    Print origin.Y                         ' expect: -1
    p.X = "12"
    Print p.X + 1                          ' expect:  13
    p.X = "twelve"                         ' expect error: Type mismatch
End Sub
