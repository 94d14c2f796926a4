' $SUMMARY: A script kept inside a design database
Sub Main
    Print "Running from a temporary copy of a design database document"
End Sub
