' DefInt, DefStr ...: names declared without a type take the type of their first letter
DefInt I-N
DefStr S
DefDbl D, X-Z
Function Half(x)
    Half = x / 2
End Function

Function Sname(n)
    Sname = "n" & n
End Function

Sub Main
    Dim i, s, d, v, a As Long
    i = 7.6
    s = 5
    v = 1.5
    Print TypeName(i); i; TypeName(s); TypeName(d); TypeName(v); TypeName(a)   ' expect: Integer 8 StringDoubleDoubleLong
    Print TypeName(Half(3)); Half(3); TypeName(Sname(1)); Sname(2)               ' expect: Double 1.5 Stringn2
    m% = 2: t$ = "x"
    Print TypeName(m%); TypeName(t$)                                             ' expect: IntegerString
    k = 40000                                                                    ' expect error: Overflow
End Sub
