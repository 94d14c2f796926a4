' Variant rules: Empty and Null, widening, rounding to Integer and Long, Single kept
Sub Main
    Dim e, n, i As Integer, l As Long
    n = Null
    Print TypeName(e + 1); TypeName(e & ""); e = 0; e = ""    ' expect: IntegerStringTrueTrue
    Print IsNull(n + 1); IsNull(n * 2); IsNull(-n); IsNull(Not n); IsNull(n = n)   ' expect: TrueTrueTrueTrueTrue
    Print n & "x"; IsNull(n & n)                 ' expect: xTrue
    Print False And n; True Or n; IsNull(True And n); IsNull(False Or n)   ' expect: FalseTrueTrueTrue
    If n Then Print "no" Else Print "Null is not true"   ' expect: Null is not true
    Print n                                      ' expect: Null
    Print CInt(0.5); CInt(1.5); CInt(2.5); CInt(-1.5); CLng(2.5); CLng(3.5)   ' expect:  0  2  2 -2  2  4
    i = 2.5: l = -3.5
    Print i; l                                   ' expect:  2 -4
    Print TypeName(1 + 1); TypeName(1 + 40000); TypeName(1& * 2); TypeName(1.5! + 1); TypeName(1.5! + 1&); TypeName(1.5! * 1#)   ' expect: IntegerLongLongSingleDoubleDouble
    Print 1.1! + 0; CDbl(1.1!) = 1.1#; 1 / 3!    ' expect:  1.1 False 0.3333333
    Print TypeName(7 \ 2); TypeName(7& Mod 2); TypeName("3" + 4); "3" & 4   ' expect: IntegerLongDouble34
    Dim v, w
    v = 32767: w = 2147483647
    v = v + 1: w = w + 1
    Print v; TypeName(v); w; TypeName(w)         ' expect:  32768 Long 2147483648 Double
    v = 200: v = v * v * 1000
    Print v; TypeName(v)                         ' expect:  40000000 Long
    i = 1000
    Print TypeName(i + v)                        ' expect: Long
    On Error Resume Next
    i = n
    Print Err.Number; Err.Description            ' expect:  94 Invalid use of Null
    Err.Clear
    i = 32767 + 1
    Print Err.Number                             ' expect:  6
    Err.Clear
    ' Two Variants, a number and a text: the number is the lesser; a String against a
    ' Variant's number compares texts; a typed number against a Variant's text converts it.
    Dim vn As Variant, vt As Variant, typed As String
    vn = 2: vt = "hello": typed = "2"
    Print vn = vt; vn < vt; vt > vn; vn = "1" & ""   ' expect: FalseTrueTrueFalse
    Print vn = typed; vn = MonthName(1)          ' expect: TrueFalse
    Print 2 = vt                                 ' (Type mismatch: the Print is passed over)
    Print Err.Number                             ' expect:  13
    On Error GoTo 0
    l = Len(n & "") + CLng(n)                    ' expect error: Invalid use of Null
End Sub
