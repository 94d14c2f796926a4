' $SUMMARY: Counts for ever: stop it with Ctrl+Break (Ctrl+C in a terminal)
Sub Main
    Dim turns As Long
    Print "Counting for ever; Ctrl+Break stops it"
    Do
        turns = turns + 1
        If turns = 1000000 Then turns = 0
    Loop
End Sub
