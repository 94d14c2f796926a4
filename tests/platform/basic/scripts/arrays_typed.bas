' Arrays of a fixed element type (stored unboxed): each type's conversion on a store, elements
' by reference (the element and the array agree while a reference lives), copies, ReDim
' Preserve, Erase, For Each
Option Explicit
Dim g(1 To 3) As Long

Sub AddTo(x As Long, ByVal k As Long)
    x = x + k
End Sub

' x is g(1): a change through either shows through the other at once, and in a copy.
Sub Alias(x As Long)
    Dim copy() As Long
    x = 10
    Print g(1);
    g(1) = 20
    Print x;
    copy = g
    Print copy(1)
End Sub

Sub Both(x As Long, y As Long)
    x = x + 1
    y = y + 10
End Sub

Sub Twice(x As Integer)
    x = x * 2                               ' expect error: Overflow
End Sub

Function Total(a() As Double) As Double
    Dim v
    For Each v In a
        Total = Total + v
    Next
End Function

Sub Main
    Dim i(1 To 2) As Integer, l(2) As Long, s(1) As Single, d(1) As Double, b(1) As Boolean, t(1) As Date
    i(1) = 2.5: i(2) = 3.5
    Print i(1); i(2); i(1) + i(2)           ' expect:  2  4  6
    l(0) = -2147483648#: l(1) = "12"
    Print l(0); l(1); l(2)                  ' expect: -2147483648  12  0
    s(0) = 1 / 3: d(0) = 1 / 3
    Print s(0); d(0)                        ' expect:  0.3333333  0.333333333333333
    b(0) = 5: b(1) = 0
    Print b(0); b(1); CInt(b(0))            ' expect: TrueFalse-1
    t(0) = #1/2/2000#
    Print Year(t(0)); Month(t(0)); Day(t(0)); Year(t(1))   ' expect:  2000  1  2  1899
    Print TypeName(i); " "; TypeName(b); " "; TypeName(t); " "; TypeName(s(0))   ' expect: Integer() Boolean() Date() Single
    AddTo l(1), 5
    Print l(1)                              ' expect:  17
    g(1) = 1
    Alias g(1)                              ' expect:  10  20  20
    Print g(1)                              ' expect:  20
    Both l(2), l(2)
    Print l(2)                              ' expect:  11
    Dim dyn() As Double
    ReDim dyn(1 To 3)
    dyn(1) = 1.5: dyn(3) = 2
    Print Total(dyn); UBound(dyn)           ' expect:  3.5  3
    ReDim Preserve dyn(1 To 5)
    dyn(5) = 10
    Print dyn(1); dyn(3); dyn(4); Total(dyn)   ' expect:  1.5  2  0  13.5
    Erase i
    Print i(1); LBound(i); UBound(i)        ' expect:  0  1  2
    Dim m(1 To 2, 0 To 1) As Integer
    m(2, 1) = 7: m(1, 0) = -3
    Print m(2, 1); m(1, 0); m(1, 1)         ' expect:  7 -3  0
    i(1) = 16384
    Twice i(1)
End Sub
