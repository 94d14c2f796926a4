' Lines a breakpoint cannot stop on: a comment, a Dim alone, a blank line
Sub Main
    Dim n As Long

    n = 1
    ' a comment
    Dim m As Long: m = n + 1
End Sub
