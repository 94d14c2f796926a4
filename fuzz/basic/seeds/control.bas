' Control flow and arrays: Select Case, loops, GoSub, On GoTo, ParamArray, Static, arrays
Option Base 1
Enum Kind
    Small
    Big = 10
    Bigger
End Enum
'? a(2)
'? UBound(a) & ":" & LBound(a)
'? Total(1, 2)
Function Total(ParamArray items())
    Dim v
    For Each v In items
        Total = Total + v
    Next
End Function
Function Counter() As Long
    Static calls As Long
    calls = calls + 1
    Counter = calls
End Function
Sub Main
    Dim a() As Long, i As Long, s As String, k As Kind
    ReDim a(5)
    For i = 1 To 5 Step 2
        a(i) = i * i
    Next i
    i = 0
    Do
        i = i + 1
        Select Case a(i) Mod 7
            Case 0, 3 To 5: s = s & "a"
            Case Is > 5: s = s & "b"
            Case Else: s = s & "c"
        End Select
    Loop Until i >= UBound(a)
    While i > 0
        i = i - 1
        If i = 2 Then GoSub sub1 Else If i = 1 Then s = s & "1"
    Wend
    On 2 GoTo l1, l2
l1:
    s = s & "l1"
l2:
    k = Bigger
    Print s; Total(1, 2, 3); Counter(); Counter(); k; IsArray(a); VarType(a); TypeName(s)
    Exit Sub
sub1:
    s = s & "g"
    Return
End Sub
