Attribute VB_Name = "First"
#Const Level = 2
#If Level > 1 And Not Mac Then
Private Declare PtrSafe Function Gone Lib "gone" Alias "g" (ByVal s As String, ByRef n As Long, ByVal p As LongPtr) As Long
#ElseIf Win64 Then
junk ((
#Else
#End If
Type Pair
    A(1 To 2) As Long
    B As Double
End Type
Private Count As Long
Sub Main()
Attribute Main.VB_Description = "x"
    Dim w() As String, b() As Byte, p As Pair
    w() = Split("a b")
    b = "Hi": Print StrConv(b, vbUnicode); StrConv("ab", vbFromUnicode)(1)
    On Error Resume Next
    Print Gone("x", Count, 0); Err.Number; Second.Twice(2)
End Sub
Attribute VB_Name = "Second"
Option Explicit
Private Count As Long
Public Function Twice(ByVal n As Long) As Long
    Twice = 2 * n + Count
End Function
