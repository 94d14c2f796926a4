' Counts with a helper from another file.
'$INCLUDE counting.inc
Sub Main
    Dim n As Long
    n = Bump(1)
    n = Bump(n)
    Print "n is"; n
End Sub
