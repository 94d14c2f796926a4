Sub Main

    Print "no dialog yet"
End Sub
