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
    On Error GoTo 0
    ' Choose (the index rounded) and Switch answer Null when nothing is chosen; colours
    Print Choose(2, "a", "b", "c"); Choose(2.6, "a", "b", "c"); IsNull(Choose(4, "a")); IsNull(Choose(0, "a"))   ' expect: bcTrueTrue
    Print Switch(False, 1, True, 2, True, 3); IsNull(Switch(False, 1)); Switch(Null, 1, 1, "one")   ' expect:  2 Trueone
    Print RGB(255, 0, 300); RGB(1, 2, 3); QBColor(12); QBColor(15)                 ' expect:  16711935  197121  255  16777215
    Print CByte(200.5); CByte("7"); CCur(1.23456); CCur(2.00005); TypeName(CCur(1)) ' expect:  200  7  1.2346  2 Currency
    On Error Resume Next
    Print Switch(True, 1, False): Print Err.Number: Err.Clear   ' expect:  5
    Print CByte(256): Print Err.Number: Err.Clear      ' expect:  6
    Print RGB(-1, 0, 0): Print Err.Number: Err.Clear   ' expect:  5
End Sub
