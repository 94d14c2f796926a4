Sub Main
    Begin Dialog Broken 10, 10, 100, 50, "Broken"
        Text 8, 8, 60
        OKButton 8, 30, 40, 14
    End Dialog
End Sub
