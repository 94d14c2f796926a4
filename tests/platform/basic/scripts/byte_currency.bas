' Byte and Currency: their ranges, VBA's result types with the other numbers, conversions
' with their rounding, print forms, Variants holding them, files, unboxed arrays
DefByte Y
DefCur M

Type Pay
    code As Byte
    amount As Currency
End Type

Sub Bump(ByRef x As Byte, ByRef m As Currency)
    x = x + 1
    m = m + CCur("0.0001")
End Sub

Sub Main
    Dim b As Byte, c As Byte, cu As Currency, cv As Currency, v
    ' Byte with Byte stays Byte; with any other number it is that number's type
    b = 200: c = 55
    Print b + c; TypeName(b + c); b - c; b \ c; TypeName(b \ c); b Mod c; TypeName(b Mod c); TypeName(b \ 3)   ' expect:  255 Byte 145  3 Byte 35 ByteInteger
    Print TypeName(b * 1); TypeName(b + 1&); TypeName(b + 1!); TypeName(b + 1#); TypeName(b / c); TypeName(b + True); TypeName(-b); -b   ' expect: IntegerLongSingleDoubleDoubleIntegerInteger-200
    Print b And c; TypeName(b And c); Not c; TypeName(Not c); b Or 256; TypeName(b Xor 1); TypeName(b ^ 2)   ' expect:  0 Byte 200 Byte 456 IntegerDouble
    Print b; TypeName(b); VarType(b); Str(b); CStr(c) & "|"; b > c; b = 200; CByte(3) < 2.5   ' expect:  200 Byte 17  20055|TrueTrueFalse
    ' Currency with Byte, Integer, Long, Single and Double is Currency for + - *; / and ^ are
    ' Double, \ and Mod Long, with Decimal Decimal
    cu = 2.5
    Print TypeName(cu + 1); TypeName(cu * 1.5); TypeName(cu - 1!); TypeName(cu + b); TypeName(cu * 2&); TypeName(-cu); TypeName(cu + "1")   ' expect: CurrencyCurrencyCurrencyCurrencyCurrencyCurrencyCurrency
    Print TypeName(cu / 2); TypeName(cu \ 2); TypeName(cu Mod 2); TypeName(cu ^ 2); TypeName(CDec(1) + cu); TypeName(cu * CDec(2)); TypeName(cu And 1)   ' expect: DoubleLongLongDoubleDecimalDecimalLong
    Print cu * 1.5; cu / 2; cu \ 1; cu Mod 2; CDec("0.00001") + cu; cu + True   ' expect:  3.75  1.25  2  0  2.50001  1.5
    ' the whole range, exact to the fourth decimal, never an exponent
    cu = CCur("922337203685477.5807"): cv = CCur("-922337203685477.5808")
    Print cu; cv; TypeName(cu); VarType(cu)                       ' expect:  922337203685477.5807 -922337203685477.5808 Currency 6
    cu = 123456789012.3456: Print cu; cu * 2; cu - CCur("0.0456"); cu / 2   ' expect:  123456789012.3456  246913578024.6912  123456789012.3  61728394506.1728
    cu = 922337203685477#: Print cu; 1.25@; TypeName(1.25@); 922337203685477.5807@; CStr(CCur("-0.5")) & "|"   ' expect:  922337203685477  1.25 Currency 922337203685477.5807 -0.5|
    cu = CCur("0.1") + CCur("0.2"): Print cu = CCur("0.3"); cu = 0.3; 0.1 + 0.2 = 0.3; cu * cu; CCur("-1.5") * CCur("0.0001")   ' expect: TrueTrueFalse 0.09 -0.0002
    ' rounding half to even at the fourth decimal (CCur) and to whole numbers (CByte, CInt ...)
    Print CCur("1.23455"); CCur("1.23465"); CCur("0.00005"); CCur("0.00015"); CCur("-0.00025"); CCur(2.00005); CCur(1.23456)   ' expect:  1.2346  1.2346  0  0.0002 -0.0002  2  1.2346
    Print CByte(2.5); CByte(3.5); CByte("254.5"); CByte(-0.4); CByte(True + 1); CByte(CCur("100.5")); CByte("&HFF")   ' expect:  2  4  254  0  0  100  255
    Print CInt(CCur("2.5")); CLng(CCur("3.5")); CLng(CCur("-2.5")); CDbl(CCur("1.2345")); CSng(CCur("0.5")); CDec(CCur("1.0001")); CBool(CCur("0.0001"))   ' expect:  2  4 -2  1.2345  0.5  1.0001 True
    Print Abs(CCur("-3.25")); Int(CCur("-3.25")); Fix(CCur("-3.25")); Round(CCur("2.345"), 2); Round(CCur("2.355"), 2); Sgn(CCur("-0.0001")); TypeName(Int(cu)); Abs(CByte(7)); TypeName(Abs(CByte(7)))   ' expect:  3.25 -4 -3  2.34  2.36 -1 Currency 7 Byte
    Print Format(CCur("1234.5"), "#,##0.00"); " "; Format(CByte(7), "000"); " "; Format(CCur("-0.25")); " "; Hex(CByte(255)); " "; Val("12.5@")   ' expect: 1,234.50 007 -0.25 FF  12.5
    ' Format places every digit of a Currency, rounding half away from zero as for Doubles
    Print Format(CCur("922337203685477.5807"), "#,##0.0000"); " "; Format(CCur("-922337203685477.5808"), "Standard"); " "; Format(CCur("9.995"), "0.00"); " "; Format(CCur("-2.345"), "0.00;(0.00)"); " "; Format(CCur("1234.5"), "0.0%"); " "; FormatCurrency(CCur("-123456789012345.675"))   ' expect: 922,337,203,685,477.5807 -922,337,203,685,477.58 10.00 (2.35) 123450.0% ($123,456,789,012,345.68)
    Print CCur(CDec("1.23455")); CCur(CDec("-1.23465")); CDec(CCur("-0.0001")); CCur(CDec("1E-10")); CByte(CDec("254.5"))   ' expect:  1.2346 -1.2346 -0.0001  0  254
    ' Variants holding them keep their type; a Byte Variant widens instead of overflowing
    v = CCur("1.5"): Print TypeName(v); VarType(v); v * 2; TypeName(v * 2)   ' expect: Currency 6  3 Currency
    v = CByte(200): v = v + v: Print v; TypeName(v)               ' expect:  400 Integer
    v = CByte(7): v = v * CByte(2): Print v; TypeName(v); TypeName(v * 2); IsNumeric(CCur(1)); IsNumeric(CByte(1))   ' expect:  14 ByteIntegerTrueTrue
    ' names typed by DefByte / DefCur and by the @ suffix
    Dim yy, mm, p@
    yy = 7: mm = 1.23456: p = 3
    Print TypeName(yy); TypeName(mm); mm; TypeName(p)             ' expect: ByteCurrency 1.2346 Currency
    ' Overflow at each edge
    On Error Resume Next
    b = 255: b = b + 1: Print Err.Number;: Err.Clear
    b = 0: b = b - 1: Print Err.Number;: Err.Clear
    b = 16: b = b * b: Print Err.Number;: Err.Clear
    b = -1: Print Err.Number;: Err.Clear
    b = 255.5: Print Err.Number;: Err.Clear
    v = CByte(255) * CByte(2): Print Err.Number;: Err.Clear
    b = CByte("abc"): Print Err.Number; b                          ' expect:  6  6  6  6  6  6  13  16
    Err.Clear
    cu = CCur("922337203685477.5807"): cu = cu + CCur("0.0001"): Print Err.Number;: Err.Clear
    cu = 922337203685477#: cu = cu * 10: Print Err.Number;: Err.Clear
    cu = CCur("-922337203685477.5808"): cv = -cu: Print Err.Number;: Err.Clear
    cu = CCur("-922337203685477.5808"): cv = cu - 1: Print Err.Number;: Err.Clear
    cu = 1E+15: Print Err.Number;: Err.Clear
    cu = CCur("922337203685477.58075"): Print Err.Number;: Err.Clear
    cu = CCur("abc"): Print Err.Number;: Err.Clear
    cu = CCur(Null): Print Err.Number;: Err.Clear
    cu = 5: cv = cu / 0: Print Err.Number;: Err.Clear
    cu = CDec("922337203685477.58075"): Print Err.Number;: Err.Clear
    cu = CCur("3037000499.9761") * CCur("3037000499.9761"): Print Err.Number   ' expect:  6  6  6  6  6  6  13  94  11  6  6
    On Error GoTo 0
    Files
    Arrays
End Sub

Sub Files
    ' Byte as 1 byte, Currency as its scaled integer in 8 bytes (low byte first), a
    ' Variant's 2-byte VarType before its value
    Dim b As Byte, cu As Currency, v, r As Pay, back As Pay, k As Integer, bytes
    Open "bc.bin" For Binary As #1
    b = 200: cu = 1: v = CCur("-0.0001")
    Put #1, , b: Put #1, , cu: Put #1, , v
    v = CByte(9): Put #1, , v
    r.code = 17: r.amount = CCur("-1234.5678"): Put #1, , r
    Print LOF(1)                                                   ' expect:  31
    For k = 1 To 13
        Get #1, k, b
        bytes = bytes & " " & b
    Next
    Print bytes                                                    ' expect:  200 16 39 0 0 0 0 0 0 6 0 255 255
    b = 0: cu = 0: v = Empty
    Get #1, 1, b: Get #1, , cu: Get #1, , v: Print b; cu; v; TypeName(v);
    Get #1, , v: Get #1, , back: Print v; TypeName(v); back.code; back.amount   ' expect:  200  1 -0.0001 Currency 9 Byte 17 -1234.5678
    Close #1
End Sub

Sub Arrays
    ' unboxed elements through ReDim Preserve, references and Erase
    Dim ba() As Byte, ca() As Currency, v, total
    ReDim ba(1 To 3): ba(1) = 254: ba(3) = 7
    ReDim Preserve ba(1 To 5): ba(5) = ba(1) - ba(3)
    Print ba(1); ba(2); ba(3); ba(5); TypeName(ba(1)); TypeName(ba); VarType(ba); UBound(ba)   ' expect:  254  0  7  247 ByteByte() 8209  5
    ReDim ca(2): ca(0) = CCur("922337203685477.5807"): ca(2) = 1.5
    ReDim Preserve ca(4): ca(4) = ca(2) * 3
    Print ca(0); ca(1); ca(2); ca(4); TypeName(ca(4)); VarType(ca)   ' expect:  922337203685477.5807  0  1.5  4.5 Currency 8198
    Bump ba(1), ca(4)
    For Each v In ba
        total = total + v
    Next
    Print ba(1); ca(4); total; TypeName(total)                     ' expect:  255  4.5001  509 Integer
    ' a Byte array and text convert both ways: two bytes a character (UTF-16, as VBA's strings)
    Dim text As String
    ba = "AbC": ba(2) = 66: text = ba
    Print LBound(ba); UBound(ba); ba(0); ba(1); text; CStr(ba); "<" & ba & ">"; Len(text)   ' expect:  0  5  65  0 ABCABC<ABC> 3
    ba = "": Print UBound(ba); "[" & CStr(ba) & "]"               ' expect: -1 []
    On Error Resume Next
    text = ca: Print Err.Number;: Err.Clear
    ca = "12": Print Err.Number;: Err.Clear
    text = "x" & ca: Print Err.Number                             ' expect:  13  13  13
    On Error GoTo 0
    ReDim ba(1 To 5)
    Dim fixedB(2) As Byte
    fixedB(1) = 9: Erase fixedB: Print fixedB(1); UBound(fixedB)  ' expect:  0  2
    ba(2) = 256                                                    ' expect error: Overflow
End Sub
