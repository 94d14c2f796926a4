'$INCLUDE toolsmod.inc
Sub Main()
    Dim n As Long
    n = Tools.Twice(4)
    Print n
End Sub
