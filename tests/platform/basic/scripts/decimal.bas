' The Decimal subtype: 28-29 exact digits, VBA's result types with other operands, its print
' form, conversions both ways, and Overflow at the edges
Sub Main
    Dim d, e
    d = CDec("12345678901234567890.123456789")
    Print d; TypeName(d); VarType(d)                               ' expect:  12345678901234567890.123456789 Decimal 14
    Print d * 10; CDec(1) / 3; CDec(2) / 3                         ' expect:  123456789012345678901.23456789  0.3333333333333333333333333333  0.6666666666666666666666666667
    Print CDec("79228162514264337593543950335"); CDec("-0.0000000000000000000000000001")   ' expect:  79228162514264337593543950335 -0.0000000000000000000000000001
    Print CDec(0.1) + CDec(0.2) = CDec(0.3); 0.1 + 0.2 = 0.3; CDec("1.50"); CStr(CDec(-2.5)) & "|"   ' expect: TrueFalse 1.5 -2.5|
    ' rounding half to even at the 28th place, and to the digits 96 bits hold
    Print CDec("0.00000000000000000000000000005"); CDec("0.00000000000000000000000000015"); CDec("0.00000000000000000000000000025")   ' expect:  0  0.0000000000000000000000000002  0.0000000000000000000000000002
    Print CDec("1.23456789012345678901234567890123"); CDec("12345678901234567890.12345678901234"); CDec("9.99999999999999999999999999999")   ' expect:  1.2345678901234567890123456789  12345678901234567890.123456789  10
    Print CDec("79228162514264337593543950335") / 10; CDec(1) / 3 * 3; CDec("-0"); CDec("1E-5"); CDec(" 2.5E3 ")   ' expect:  7922816251426433759354395033.5  0.9999999999999999999999999999  0  0.00001  2500
    ' result types: whole numbers keep Decimal, Single and Double make Double
    Print TypeName(d + 1); TypeName(d * 2&); TypeName(d + True); TypeName(d + 1.5); TypeName(d / 2!); TypeName(-d)   ' expect: DecimalDecimalDecimalDoubleDoubleDecimal
    Print TypeName(CDec(7) \ 2); CDec(7) \ 2; CDec(7) Mod 4; TypeName(CDec(2) ^ 3); CDec(1) & "x"   ' expect: Long 3  3 Double1x
    ' comparisons are exact where both sides are whole numbers or Decimals
    Print CDec("0.1") < CDec("0.1000000000000000000000000001"); CDec(10) > 9; CDec(3) = 3; CDec("2.5") = 2.5   ' expect: TrueTrueTrueTrue
    ' conversions: from Double by its 15 digits; to the other types with their rounding
    Print CDec(1 / 3); CDec(2.5!); CLng(CDec("2.5")); CInt(CDec("3.5")); CDbl(CDec("1.25")); CDec(True); CDec("&H10")   ' expect:  0.333333333333333  2.5  2  4  1.25 -1  16
    Print Abs(CDec("-2.5")); Int(CDec("-2.5")); Fix(CDec("-2.5")); Round(CDec("2.345"), 2); Sgn(CDec("-3"))   ' expect:  2.5 -3 -2  2.34 -1
    Dim i
    For i = CDec(1) To CDec(2) Step CDec("0.5")
        Print i;                                                   ' expect:  1  1.5  2
    Next
    Print
    On Error Resume Next
    Dim n As Integer
    e = CDec("79228162514264337593543950335") + 1: Print Err.Number;: Err.Clear
    e = CDec("abc"): Print Err.Number;: Err.Clear
    e = CDec(1) / 0: Print Err.Number;: Err.Clear
    e = CDec(0) / CDec(0): Print Err.Number;: Err.Clear
    e = CDec("1E30"): Print Err.Number;: Err.Clear
    n = CDec(40000): Print Err.Number;: Err.Clear
    e = CDec(Null): Print Err.Number                               ' expect:  6  13  11  6  6  6  94
End Sub
