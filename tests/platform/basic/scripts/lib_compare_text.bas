' Under Option Compare Text the comparing functions ignore letter case unless their
' compare argument says otherwise.
Option Compare Text

Sub Main()
    Print InStr("ABC", "b"); InStr(1, "ABC", "b", vbBinaryCompare); InStrRev("aBAb", "B")   ' expect:  2  0  4
    Print StrComp("A", "a"); StrComp("A", "a", 0)                ' expect:  0 -1
    Print Replace("AbA", "a", "x"); " "; Replace("AbA", "a", "x", , , vbBinaryCompare)   ' expect: xbx AbA
    Print UBound(Split("1x2X3", "x")); Join(Filter(Array("Ab", "cd"), "AB"), ",")   ' expect:  2 Ab
End Sub
