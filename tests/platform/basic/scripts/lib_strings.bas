' The text functions of the library: searching with a compare mode, Replace, Split, Join,
' Filter, StrComp, StrConv, ChrW and AscW.
Sub Main()
    Print InStr("abcabc", "c")                        ' expect:  3
    Print InStr(4, "abcabc", "c")                     ' expect:  6
    Print InStr(1, "ABCabc", "b", vbTextCompare)      ' expect:  2
    Print InStr(1, "ABCabc", "b", vbBinaryCompare)    ' expect:  5
    Print InStr(7, "abcabc", "c"); InStr("abc", "")   ' expect:  0  1
    Print InStr(3, "abc", ""); InStr(4, "abc", "")    ' expect:  3  0
    Print InStrRev("abcabc", "c")                     ' expect:  6
    Print InStrRev("abcabc", "bc", 5)                 ' expect:  2
    Print InStrRev("abcABC", "b", -1, 1)              ' expect:  5
    Print InStrRev("abc", ""); InStrRev("abc", "x")   ' expect:  3  0
    Print Replace("a-b-c", "-", "+")                  ' expect: a+b+c
    Print Replace("a-b-c", "-", "+", 3)               ' expect: b+c
    Print Replace("a-b-c-d", "-", "", 1, 2)           ' expect: abc-d
    Print Replace("Hello hello", "HELLO", "bye", 1, -1, vbTextCompare) ' expect: bye bye
    Print "[" & Replace("abc", "x", "y", 5) & "]"     ' expect: []
    Print "[" & Replace("", "x", "y") & "]"           ' expect: []
    ' numbers, and a variable searched for inside itself, read as text
    Dim w As String, n As Long
    w = "a-b": n = 1231
    Print InStr(2, n, 1); InStrRev(n, 1); Replace(1001, 0, 2, 2); " "; Replace(w, w, w & w, 1); " "; Split(1.5, ".")(1); InStr(w, w)   ' expect:  4  4 221 a-ba-b 5 1
    Dim parts
    parts = Split("one two  three")
    Print UBound(parts); parts(0); "|"; parts(2); "|"; parts(3)    ' expect:  3 one||three
    parts = Split("a,b,c,d", ",", 2)
    Print UBound(parts); parts(1)                     ' expect:  1 b,c,d
    parts = Split("aXbxc", "x", -1, vbTextCompare)
    Print UBound(parts); parts(1)                     ' expect:  2 b
    parts = Split("")
    Print LBound(parts); UBound(parts)                ' expect:  0 -1
    parts = Split("abc", "")
    Print UBound(parts); parts(0)                     ' expect:  0 abc
    Print TypeName(Split("a b"))                      ' expect: String()
    Print Join(Split("1 2 3"), "+")                   ' expect: 1+2+3
    Print Join(Array("x", 1, True))                   ' expect: x 1 True
    Print "[" & Join(Split(""), ",") & "]"            ' expect: []
    Dim names
    names = Array("Anna", "Bob", "hannah", "Otto")
    Print Join(Filter(names, "an"), ",")              ' expect: hannah
    Print Join(Filter(names, "an", True, vbTextCompare), ",")  ' expect: Anna,hannah
    Print Join(Filter(names, "an", False), ",")       ' expect: Anna,Bob,Otto
    Print UBound(Filter(names, "zz"))                 ' expect: -1
    Print StrComp("abc", "abd"); StrComp("b", "a"); StrComp("A", "a"); StrComp("A", "a", 1)  ' expect: -1  1 -1  0
    Print StrReverse("stressed")                      ' expect: desserts
    Print StrConv("hello wORLD", vbProperCase)        ' expect: Hello World
    Print StrConv("abc", vbUpperCase); StrConv("ABC", 2)  ' expect: ABCabc
    Print Len(StrConv("ab", vbUnicode)); StrConv(StrConv("ab", 64), 128)  ' expect:  4 ab
    Print ChrW(65); AscW("A"); AscW(ChrW(8364)); Asc(ChrW(8364))  ' expect: A 65  8364  128
    Print Len(vbCrLf); Asc(vbTab); vbNullString = ""  ' expect:  2  9 True
    Print Replace$("aa", "a", "b"); Join$(Array(1, 2), "")  ' expect: bb12
End Sub
