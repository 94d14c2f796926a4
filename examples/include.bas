' $SUMMARY: Uses routines from a shared file pulled in with '$INCLUDE
'
' Greetings.bas is looked for as named (from the current folder), then in the "include"
' folder beside the host program, where the build puts examples/include/*.bas.
'$INCLUDE Greetings.bas
Sub Main
    Greet "macro server"
    Print "3 squared is"; Square(3)
End Sub
