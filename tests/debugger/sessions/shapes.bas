' The items of an array and a record, read while a Stop holds the run
Type TPoint
    X As Long
    Y As Long
End Type

Sub Main
    Dim a(2) As Long
    Dim many(25) As Long
    Dim p As TPoint
    a(1) = 5
    p.X = 3
    Stop
End Sub
