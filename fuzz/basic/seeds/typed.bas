' Typed paths: arithmetic at each width's edges, conversions at the edges, arrays of every
' element type through ReDim Preserve, typed For counters, typed calls
'? i
'? l
'? d
'? la(2)
'? ia
'? c(1)
Type Pt
    X As Integer
    Name As String
End Type
Function AddL(ByVal a As Long, ByVal b As Long) As Long
    AddL = a + b
End Function
Function Twice(ByRef v As Integer) As Integer
    v = v * 2
    Twice = v
End Function
Sub Main
    Dim i As Integer, l As Long, d As Double, b As Byte, cu As Currency, s As Single, v, dc
    On Error Resume Next
    i = 32767: i = i + 1: Print Err.Number: Err.Clear
    i = -32768: i = i - 1: Print Err.Number: Err.Clear
    i = -32768: i = -i: Print Err.Number: Err.Clear
    i = 181: i = i * i: Print i, Err.Number: Err.Clear
    l = 2147483647: l = l + 1: Print Err.Number: Err.Clear
    l = -2147483648#: l = l \ -1: Print Err.Number: Err.Clear
    l = 46341: l = l * l: Print Err.Number: Err.Clear
    l = 7: l = l Mod 0: Print Err.Number: Err.Clear
    b = 255: b = b + 1: Print Err.Number: Err.Clear
    cu = 922337203685477#: cu = cu * 10: Print Err.Number: Err.Clear
    d = 1E+308: d = d * 10: Print Err.Number: Err.Clear
    s = 3.4E+38: s = s * 10: Print Err.Number: Err.Clear
    Print CInt(32767.5), CInt(-32768.5), CLng(2147483647.5), CByte(255.5), CByte(-0.5)
    Print CInt(2.5), CInt(3.5), CLng("&H7FFFFFFF"), CLng("&HFFFFFFFF"), CCur("922337203685477.5807")
    dc = CDec("79228162514264337593543950335"): dc = dc + 1: Print Err.Number: Err.Clear
    dc = CDec(1) / CDec(3): Print dc, TypeName(dc)
    v = 32767: v = v + 1: Print v, TypeName(v)
    v = 2147483647: v = v + 1: Print v, TypeName(v)
    For i = 32760 To 32767: l = l + i: Next
    Print Err.Number, i: Err.Clear
    For l = 1 To 10 Step 3: d = d + l: Next
    For i = 10 To 1 Step -2: Next
    Dim ia() As Integer, la() As Long, sa() As Single, da() As Double, ca() As Currency
    Dim ba() As Byte, bo() As Boolean, st() As String, va() As Variant, dt() As Date, pa() As Pt
    ReDim ia(3): ReDim la(3): ReDim sa(3): ReDim da(3): ReDim ca(3)
    ReDim ba(3): ReDim bo(3): ReDim st(3): ReDim va(3): ReDim dt(3): ReDim pa(3)
    ia(1) = 32767: la(2) = -2147483648#: sa(3) = 1.5: da(0) = 1E+300: ca(1) = 1.2345
    ba(2) = 255: bo(3) = True: st(1) = "x": va(2) = la(2): dt(0) = #1/2/2000#: pa(1).X = 5
    ReDim Preserve ia(5): ReDim Preserve la(1 To 6): ReDim Preserve sa(0): ReDim Preserve da(10)
    ReDim Preserve ca(2): ReDim Preserve ba(1): ReDim Preserve bo(4): ReDim Preserve st(2)
    ReDim Preserve va(7): ReDim Preserve dt(0): ReDim Preserve pa(2)
    Print ia(1), la(2), UBound(sa), da(0), ca(1), ba(1), bo(3), st(1), va(2), dt(0), pa(1).X
    ia(1) = ia(1) + 1: Print Err.Number: Err.Clear
    la(9) = 1: Print Err.Number: Err.Clear
    Erase la: Print UBound(la), Err.Number: Err.Clear
    Dim fixed(1 To 3, 0 To 2) As Long
    fixed(3, 2) = AddL(2147483647, 0): fixed(1, 0) = AddL(fixed(3, 2), 1): Print Err.Number: Err.Clear
    i = 20000: Print Twice(i), i, Twice(i), Err.Number: Err.Clear
    Dim c As New Collection
    c.Add la, "k": c.Add 3: Print c.Count, c(2), TypeName(c(1)): Err.Clear
End Sub
