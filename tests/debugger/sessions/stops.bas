Dim total As Long

Sub Main
    total = 1
    Stop
    total = 2
    Debug.Assert total = 3
    total = Half(total)
    Print "total ="; total
End Sub

Function Half(k As Long) As Long
    Half = k \ (k - 2)
End Function
