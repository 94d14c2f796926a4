' $SUMMARY: Divides by zero to show the error path: OK opens the faulty line in the editor
'
' The host answers the "Edit and debug?" box with OK unless told otherwise
' (--answer cancel), then reports the line the editor selected.
Sub Main
    Dim divisor As Integer
    Print "About to divide by zero"
    divisor = 0
    Print 10 / divisor
End Sub
