VERSION 1.0 CLASS ' expect compile error: Class modules are not supported yet (this file starts with a class module's VERSION ... CLASS header)
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Counter"
Attribute VB_PredeclaredId = False
' A class module as VBA exports it: recognised by its header, refused with one error.
Private mCount As Long

Public Property Get Count() As Long
Attribute Count.VB_UserMemId = 0
    Count = mCount
End Property

Public Sub Add()
    mCount = mCount + 1
End Sub
