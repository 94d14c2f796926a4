' Inspecting values: Null, Empty, arrays made by Array, TypeName and VarType, bounds by
' dimension, and the named constants.
Function Opt(Optional v)
    Opt = IsMissing(v)
End Function

Sub Main()
    Dim v, a, m(1 To 3, 0 To 5)
    v = Null
    Print IsNull(v); IsNull(Empty); IsEmpty(Empty); IsEmpty(v); TypeName(v); VarType(v)   ' expect: TrueFalseTrueFalseNull 1
    a = Array(1, "x", 2.5)
    Print LBound(a); UBound(a); TypeName(a); VarType(a); IsArray(a); TypeName(a(1))   ' expect:  0  2 Variant() 8204 TrueString
    a = Array()
    Print UBound(a); IsArray(a); IsArray(5)            ' expect: -1 TrueFalse
    Print LBound(m, 1); UBound(m, 1); LBound(m, 2); UBound(m, 2)   ' expect:  1  3  0  5
    Print IsNumeric("12.5"); IsNumeric("abc"); IsNumeric(Empty); IsNumeric("&HFF")   ' expect: TrueFalseTrueTrue
    Print Opt(); Opt(1)                                ' expect: TrueFalse
    Print TypeName(1); TypeName(1&); TypeName(1.5); TypeName("s"); TypeName(True); TypeName(Empty)   ' expect: IntegerLongDoubleStringBooleanEmpty
    Print VarType(1); VarType(1&); VarType(1!); VarType(1#); VarType("s"); VarType(True)   ' expect:  2  3  4  5  8  11
    Print vbYesNo + vbQuestion; vbSunday; vbSaturday; vbTextCompare; vbString; vbArray   ' expect:  36  1  7  1  8  8192
    Print IsObject(a); IsError(a)                      ' expect: FalseFalse
    Const Greeting = "a" & vbTab & "b"
    Print Len(Greeting)                                ' expect:  3
    On Error Resume Next
    Print UBound(m, 3): Print Err.Number: Err.Clear    ' expect:  9
    Print UBound(v): Print Err.Number: Err.Clear       ' expect:  13
End Sub
