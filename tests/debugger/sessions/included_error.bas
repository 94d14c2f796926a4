' A run-time error in included code
'$INCLUDE faulty.inc
Sub Main
    Dim n As Long
    n = Broken(0)
End Sub
