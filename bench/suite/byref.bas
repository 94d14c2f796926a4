' byref: ByRef and ByVal calls with every kind of argument: Integer, Long, Double, String,
' Boolean, Variant, a whole array, an array element, a record and a record field
Type Acc
    Total As Long
    Scale As Double
End Type

Sub BumpLong(ByRef n As Long, ByVal by As Long)
    n = n + by
End Sub

Sub BumpInt(ByRef n As Integer, ByVal limit As Integer)
    n = n + 1
    If n > limit Then n = 0
End Sub

Sub Halve(ByRef d As Double, ByVal f As Double)
    d = d * f + 1
End Sub

Sub Tag(ByRef s As String, ByVal c As String)
    s = Right$(s & c, 8)
End Sub

Sub Flip(ByRef b As Boolean, ByVal when As Boolean)
    If when Then b = Not b
End Sub

Sub BumpVar(ByRef v As Variant, ByVal w As Variant)
    v = v + w
End Sub

Function SumArr(a() As Long) As Long
    Dim i As Long, s As Long
    For i = LBound(a) To UBound(a)
        s = s + a(i)
    Next i
    SumArr = s
End Function

Sub AddTo(r As Acc, ByVal x As Long)
    r.Total = (r.Total + x) Mod 1000000
    r.Scale = r.Scale * 0.5 + x
End Sub

Function Twice(ByVal x As Long) As Long
    x = x * 2
    Twice = x
End Function

Sub Main
    Dim i As Long, n As Long, k As Integer, d As Double, s As String, b As Boolean
    Dim v As Variant, arr(1 To 8) As Long, r As Acc, m As Long, flips As Long
    s = ""
    v = 0
    For i = 1 To 400000
        BumpLong n, i Mod 10
        BumpInt k, 300
        Halve d, 0.5
        Tag s, Chr$(65 + i Mod 26)
        Flip b, i Mod 3 = 0
        If b Then flips = flips + 1
        BumpVar v, i Mod 5
        BumpLong arr(1 + i Mod 8), 1
        AddTo r, i Mod 100
        BumpLong r.Total, 1
        m = m + Twice(i Mod 50) + Twice(n Mod 7)
        If i Mod 64 = 0 Then m = (m + SumArr(arr)) Mod 1000000
    Next i
    Print (n + k + Int(d) + Asc(s) + flips + v + SumArr(arr) + r.Total + Int(r.Scale) + m) Mod 1000000007
End Sub
