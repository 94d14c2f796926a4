' Typed forms over the stack: Doubles of record fields, elements and constants at the edge of
' the range, Singles and Currencies mixed with whole numbers, conditions joined by And / Or
' and tested, texts compared and jumped on, Select Case over typed selectors, two-dimensional
' elements, fields read and written through elements, Variants changing kind in a loop
'? b(1).X
'? g(2, 3)
'? s
'? v
Type Body2
    Y As Double
End Type
Type Body
    X As Double
    N As Long
    Tag As String
    Inner As Body2
End Type
Sub Main
    Dim b(1 To 3) As Body, g(1 To 3, 1 To 4) As Long, m(0 To 2, 0 To 2) As Double
    Dim d As Double, e As Double, s As String, t As String, k As Long, n As Integer
    Dim sg As Single, cu As Currency, ok As Boolean, v, w
    On Error Resume Next
    b(1).X = 1E+300: d = b(1).X * 1E+300: Print Err.Number: Err.Clear
    b(2).X = -1.5: d = b(2).X * 2 + b(1).X / 1E+299 - Sqr(4): Print d
    b(3).Inner.Y = 2.5: b(3).Inner.Y = b(3).Inner.Y * b(3).Inner.Y: Print b(3).Inner.Y
    b(1).N = 2147483647: k = b(1).N + 1: Print Err.Number: Err.Clear
    For k = 1 To 3
        b(k).Tag = b(k).Tag & "t" & k
        If b(k).Tag = "t2" Or b(k).X > 0 And k <> 2 Then Print k; b(k).Tag
        g(k, k + 1) = k * 10: m(k - 1, 3 - k) = k / 3
    Next
    Print g(2, 3); g(3, 4); m(1, 1); g(0, 1): Err.Clear
    sg = 3.4E+38: sg = sg * n + sg * 2: Print Err.Number: Err.Clear
    sg = 1.5: n = 3: Print sg * n; sg / n; sg + 2147483647; TypeName(sg * n); TypeName(sg * k)
    cu = 922337203685477#: cu = cu + 1: cu = cu * 10: Print Err.Number: Err.Clear
    cu = 1.25: Print cu * 3; cu - 1; cu < 2; TypeName(cu * n)
    s = "abc": t = "abd"
    Select Case s
        Case "ab" To "abb": Print "low"
        Case t: Print "t"
        Case Is < t: Print "less"
    End Select
    Select Case k
        Case 1 To 3: Print "small"
        Case Is > 3: Print "big"
    End Select
    v = Null: ok = v > 1 Or k > 1: Print ok
    If v > 1 And k > 1 Then Print "null and" Else Print "not taken"
    For k = 1 To 6
        Select Case k Mod 3
            Case 0: v = k
            Case 1: v = k * 0.5
            Case Else: v = CStr(k)
        End Select
        w = w & v: e = e + v * 2
    Next
    Print w; e; Err.Number
End Sub
