Sub Main()
    Dim t As New Tally
    t.Add 4
    t.Add Tools.Twice(3)
    Print "tally"; t.Total
End Sub
