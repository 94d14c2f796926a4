Attribute VB_Name = "Tools"
Option Explicit
Private Calls As Long
Public Greeting As String

Private Sub Helper()
    Calls = Calls + 10
End Sub

Public Function Twice(ByVal n As Long) As Long
    Twice = 2 * n
End Function

Sub Helper2()
    Helper
    Greeting = "hi" & Calls
End Sub
