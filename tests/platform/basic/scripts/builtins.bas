' The built-in functions
Sub Main
    Dim s As String
    s = "  Hello World  "
    Print Len(s); Len(""); Len(123)        ' expect:  15  0  3
    Print "[" & Trim(s) & "]"; "[" & LTrim$(s) & "]"; "[" & RTrim(s) & "]" ' expect: [Hello World][Hello World  ][  Hello World]
    Print Left("abcdef", 2); Right$("abcdef", 2); Mid("abcdef", 2, 3); Mid$("abcdef", 4) ' expect: abefbcddef
    Print Left("ab", 10); "|"; Mid("abc", 10); "|" ' expect: ab||
    Print InStr("hello", "l"); InStr(4, "hello", "l"); InStr("hello", "z") ' expect:  3  4  0
    Print LCase("MiXeD"); UCase$("MiXeD")  ' expect: mixedMIXED
    Print "[" & Space(3) & "]"; String(3, "*"); String$(2, 65) ' expect: [   ]***AA
    Print Chr(65); Chr$(97); Asc("A"); Asc("abc") ' expect: Aa 65  97
    Print Str(42); "|"; Str$(-1.5)         ' expect:  42|-1.5
    Print Val("12abc"); Val("  3 4 "); Val("x"); Val("&H10"); Val("1.5e2") ' expect:  12  34  0  16  150
    Print CInt(2.5); CInt(3.5); CInt(-2.5); CLng("123") ' expect:  2  4 -2  123
    Print CSng(1.1); CDbl("2.25"); CStr(3.5) & "|"; CBool(5); CBool("False") ' expect:  1.1  2.25 3.5|TrueFalse
    Print Abs(-3); Abs(2.5); Int(-2.5); Fix(-2.5); Int(2.7) ' expect:  3  2.5 -3 -2  2
    Print Sgn(-4); Sgn(0); Sgn(9); Sqr(16) ' expect: -1  0  1  4
    Print Hex(255); " "; Oct(8); " "; Hex(-1) ' expect: FF 10 FFFF
    Print IsNumeric("12"); IsNumeric("x"); IsEmpty(e) ' expect: TrueFalseTrue
    Print StrComp("a", "b"); StrComp("A", "a", 1); Replace("aXbXc", "X", "-") ' expect: -1  0 a-b-c
    Print Round(2.567, 2); Round(2.5) ' expect:  2.57  2
    Print MsgBox("shown") ' expect: [Basic] shown
    ' expect:  1
    Print MsgBox("Sure?", 4 + 32, "Question") ' expect: [Question] Sure?
    ' expect:  6
    MsgBox "statement" ' expect: [Basic] statement
End Sub
