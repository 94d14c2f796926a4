' The library forms VBA programs use: an early-bound Dictionary and its compare modes,
' assignment to a whole array written with (), Function answers passed to ByRef array and
' record parameters, StrConv to and from bytes, Strings and Byte arrays (UTF-16).
Option Explicit

Type Pair
    A As Long
    B As String
End Type

Function MakePair(ByVal a As Long, ByVal b As String) As Pair
    MakePair.A = a
    MakePair.B = b
End Function

Function Squares(ByVal n As Long) As Long()
    Dim r() As Long, k As Long
    ReDim r(1 To n)
    For k = 1 To n
        r(k) = k * k
    Next
    Squares = r
End Function

Sub Describe(ByRef p As Pair)
    Print p.A; p.B
    p.A = 0
End Sub

Function Total(ByRef values() As Long) As Long
    Dim v
    For Each v In values
        Total = Total + v
    Next
    values(LBound(values)) = -1  ' the temporary's, not the caller's
End Function

Sub Main()
    Dim d As Dictionary
    Set d = New Dictionary
    Print d.CompareMode = BinaryCompare; TextCompare; DatabaseCompare ' expect: True 1  2
    d.CompareMode = TextCompare
    d.Add "Key", 1
    Print d.Exists("KEY"); d("key") ' expect: True 1
    Dim s As Scripting.Dictionary
    Set s = New Scripting.Dictionary
    s.Add "Key", 1
    Print s.Exists("KEY"); TypeName(s) ' expect: FalseDictionary

    Dim w() As String
    w() = Split("alpha beta gamma")
    Print UBound(w); w(2) ' expect:  2 gamma
    w() = Split("one")
    Print UBound(w); w(0) ' expect:  0 one

    Print Total(Squares(3)); Total(Squares(1)) ' expect:  14  1
    Describe MakePair(7, "seven") ' expect:  7 seven

    Dim b() As Byte, t As String
    b = StrConv("AB" & Chr$(233), vbFromUnicode)
    Print UBound(b); b(0); b(1); b(2) ' expect:  2  65  66  233
    t = StrConv(b, vbUnicode)
    Print Left$(t, 2); Asc(Mid$(t, 3)); Len(t) ' expect: AB 233  3
    b = "Hi" & Chr$(128)
    Print UBound(b); b(0); b(1); b(2); b(3); b(4); b(5) ' expect:  5  72  0  105  0  172  32
    t = b
    Print Left$(t, 2); Len(t); (t = "Hi" & Chr$(128)) ' expect: Hi 3 True
End Sub
