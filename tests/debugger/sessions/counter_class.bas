Attribute VB_Name = "Main"
Sub Main()
    Dim c As New Counter
    c.Add 2
    c.Add 3
    Print c.Count
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Counter"
Private mCount As Long
Public Label As String

Public Sub Add(ByVal n As Long)
    mCount = mCount + n
    Label = "n" & mCount
End Sub

Public Property Get Count() As Long
    Count = mCount
End Property
