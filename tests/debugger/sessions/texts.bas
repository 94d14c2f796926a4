Sub Main
    Dim t As String
    t = "x|y"
    t = "p|q"
End Sub
