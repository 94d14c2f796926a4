' Under Option Compare Text the comparing functions, Select Case and its ranges ignore
' letter case unless a compare argument says otherwise. Under Option Base 1 Array counts
' from 1; Split and Filter still answer arrays from 0.
Option Compare Text
Option Base 1

Function Bucket(s As String) As String
    Select Case s
        Case "a" To "m": Bucket = "a-m"
        Case Is < "x": Bucket = "n-w"
        Case "Xylophone", "YAK": Bucket = "listed"
        Case Else: Bucket = "other"
    End Select
End Function

Function Band(n As Long) As String
    Select Case n
        Case 9 To 10: Band = "9-10"
        Case Is >= 100: Band = "big"
        Case Else: Band = "other"
    End Select
End Function

Sub Main()
    Print InStr("ABC", "b"); InStr(1, "ABC", "b", vbBinaryCompare); InStrRev("aBAb", "B")   ' expect:  2  0  4
    Print StrComp("A", "a"); StrComp("A", "a", 0)                ' expect:  0 -1
    Print Replace("AbA", "a", "x"); " "; Replace("AbA", "a", "x", , , vbBinaryCompare)   ' expect: xbx AbA
    Print UBound(Split("1x2X3", "x")); Join(Filter(Array("Ab", "cd"), "AB"), ",")   ' expect:  2 Ab
    Print Bucket("Kite"); " "; Bucket("M"); " "; Bucket("nest"); " "; Bucket("Quiz"); " "; Bucket("yak"); " "; Bucket("Zoo")   ' expect: a-m a-m n-w n-w listed other
    Print Band(10); " "; Band(9); " "; Band(2); " "; Band(100)   ' expect: 9-10 9-10 other big
    Dim a
    a = Array("x", "y")
    Print LBound(a); UBound(a); a(1); " "; LBound(Split("p q")); LBound(Filter(a, "x")); UBound(Array())   ' expect:  1  2 x  0  0  0
    Print a(0)                                                   ' expect error: Subscript out of range
End Sub
