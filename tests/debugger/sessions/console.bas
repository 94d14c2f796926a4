' The Immediate console: statements run and values set at a paused frame
Type Point
    X As Long
    Name As String
End Type

Const Limit = 10

Function Square(x As Long) As Long
    Square = x * x
End Function

Sub Fill(a() As Variant, n As Long)
    Dim k As Long
    For k = LBound(a) To UBound(a): a(k) = n * k: Next k
End Sub

Sub Main
    Dim a(1 To 3) As Variant
    Dim p As Point
    Dim c As Collection
    Dim total As Long, i As Long
    For i = 1 To 2
        total = total + Square(i)
    Next i
    Print "total ="; total; a(2); p.Name; c.Count
End Sub
