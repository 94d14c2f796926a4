Sub Main
    Dim x As Integer
    x = 1
    x = x / 0
    x = 2
End Sub
