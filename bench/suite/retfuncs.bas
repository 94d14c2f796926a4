' retfuncs: Functions answering Strings (a padded name, a hex code) and arrays (a row of
' Longs, the fields of a line), used at once and stored
Function PadName(ByVal prefix As String, ByVal n As Long) As String
    PadName = prefix & Right$("00000" & CStr(n), 5)
End Function

Function HexCode(ByVal n As Long) As String
    Dim s As String, d As Long
    Do
        d = n Mod 16
        s = Mid$("0123456789ABCDEF", d + 1, 1) & s
        n = n \ 16
    Loop While n > 0
    HexCode = s
End Function

Function Row(ByVal n As Long, ByVal k As Long) As Long()
    Dim r() As Long, i As Long
    ReDim r(1 To k)
    For i = 1 To k
        r(i) = (n * i) Mod 97
    Next i
    Row = r
End Function

Function Pair(ByVal a As String, ByVal b As String) As String()
    Dim r(0 To 1) As String
    r(0) = a
    r(1) = b
    Pair = r
End Function

Sub Main
    Dim i As Long, total As Long, s As String, r() As Long, p() As String, j As Long
    For i = 1 To 100000
        s = PadName("C", i)
        total = total + Len(s) + Asc(Mid$(s, 4, 1))
        total = total + Len(HexCode(i * 31))
        r = Row(i, 8)
        For j = 1 To 8
            total = total + r(j)
        Next j
        total = total + Row(i, 3)(2)
        p = Pair(s, HexCode(i))
        total = (total + Len(p(0)) + Len(p(1))) Mod 1000000
    Next i
    Print total
End Sub
