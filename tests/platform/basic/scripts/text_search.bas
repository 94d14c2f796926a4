' Searching long texts: InStr, InStrRev, Replace, Split, Filter and Like on a text that
' nearly holds the needle everywhere answer as quickly as on any other; the ordinary
' answers are the same as ever. Text that is a number beyond Double's range is Overflow.
' The cases of the table that do not answer as listed: "text|pattern|answer" each, apart by ";".
Function Mismatches(table As String) As String
    Dim c, f, r As String
    For Each c In Split(table, ";")
        f = Split(c, "|")
        If (f(0) Like f(1)) <> CBool(f(2)) Then r = r & " [" & f(0) & " Like " & f(1) & "]"
    Next
    Mismatches = r
End Function

Function Overflows(t As String) As String
    On Error GoTo failed
    Dim d As Double
    d = CDbl(t)
    Overflows = "no error: " & d
    Exit Function
failed:
    Overflows = Err.Number & " " & Err.Description
End Function

Sub Main()
    Dim a As String, needle As String
    a = String(1000000, "a")
    needle = String(500000, "a") & "b"
    Print InStr(a, needle); InStr(a & "b", needle); InStr(1, UCase(a) & "B", needle, vbTextCompare)   ' expect:  0  500001  500001
    Print InStrRev(a, "b" & String(500000, "a")); InStrRev("b" & a, "B" & String(500000, "A"), -1, vbTextCompare)   ' expect:  0  1
    Print Len(Replace(a, needle, "x")); Replace(a & "b", needle, "x", 499990)   ' expect:  1000000 aaaaaaaaaaax
    Print UBound(Split(a, needle)); UBound(Split(a & "b" & a & "b", needle)); UBound(Split(a, UCase(needle), -1, vbTextCompare))   ' expect:  0  2  0
    Print UBound(Split(String(200000, "x"), "X", -1, vbTextCompare)); UBound(Filter(Array(a, a & "b"), needle))   ' expect:  200000  0
    Print String(100000, "a") Like "*" & String(50000, "a") & "b"   ' expect: False
    Print String(100000, "a") Like "*?" & String(50000, "a") & "b*"   ' expect: False
    Print String(100000, "a") & "b" Like "*" & String(50000, "a") & "b"   ' expect: True

    ' ordinary searches, the start, count and compare arguments
    Print InStr(2, "abcabc", "bc"); InStr(1, "xXx", "X", 1); InStrRev("abcabc", "abc", 5); InStrRev("abab", "AB", 3, 1)   ' expect:  2  1  1  1
    Print Replace("aaaa", "aa", "b"); " "; Replace("aXaxa", "x", "-", 2, 1, vbTextCompare); " "; Replace("abab", "B", "c", 1, -1, 0)   ' expect: bb -axa abab
    Print Join(Split("a--b----c", "--"), "|"); " "; Join(Split("1x2X3x4", "X", 3, 1), "|")   ' expect: a|b||c 1|2|3x4
    Print Join(Filter(Array("Abc", "xyz", "ABC"), "bc", True, 1), ","); " "; Join(Filter(Array("Abc", "xyz", "ABC"), "bc", False), ",")   ' expect: Abc,ABC xyz,ABC

    ' Like: every rule of the pattern, as a table of text, pattern and answer
    Print "[" & Mismatches("|" & "|True;|*|True;a||False;abc|a?c|True;abc|A?C|False;abc|*b*|True;" & _
        "abc|*b|False;ac|a*?*c|False;a1b|a#b|True;aXb|a#b|False;b|[a-c]|True;d|[!a-c]|True;" & _
        "B|[a-c]|False;x*y|x[*]y|True;a[b|a[[]b|True;a-b|a[a-]b|True;x|[]|False;x|[!]|True;" & _
        "abab|*ab*ab|True;aaab|*a?b|True;ab|*a?b|False;bananas|b*an*as|True;" & _
        "bananas|b*an*an*an*|False;x1y2z|*#*#?|True;x1y2z|*#*#*#*|False") & "]"   ' expect: []
    On Error Resume Next
    Dim b As Boolean
    b = "abc" Like "x["
    Print Err.Number; Err.Description   ' expect:  93 Invalid pattern string
    On Error GoTo 0

    ' numbers beyond Double's range
    Dim x As Double
    Print Overflows("1E+400"); " / "; Overflows("-1D400"); " / "; Overflows("1E308")   ' expect: 6 Overflow / 6 Overflow / no error: 1E+308
    Print Val("1.5E3x"); Val("&H10"); Val(" 1 2 "); Val("1E-400")   ' expect:  1500  16  12  0
    On Error Resume Next
    x = Val("1E+400")
    Print Err.Number; x   ' expect:  6  0
    On Error GoTo 0
    x = CDbl("1E+400")   ' expect error: Overflow
End Sub
