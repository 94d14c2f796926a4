' $SUMMARY: Asks for a name in a dialog block: the block to edit with macrohost design
'
' macrohost design examples/dialog.bas --line 9 --edits examples/dialog-edits.txt --answer ok
' opens the block in the dialog designer (headless: the edits file drives it), pastes the
' result back and saves the file. Run it with macrohost run: the dialog answers OK.
Sub Main
    ' The greeting dialog; the fields are read after OK.
    Begin Dialog Greeting 60, 40, 180, 84, "Greeting"
        Text 8, 8, 60, 12, "Your name:"
        TextBox 70, 6, 100, 12, .UserName
        CheckBox 8, 26, 120, 12, "Shout it", .Loud   ' upper case when set
        OKButton 30, 60, 50, 14
        CancelButton 100, 60, 50, 14
    End Dialog
    Dim d As Greeting
    d.UserName = "world"
    If Dialog(d) = -1 Then
        If d.Loud Then
            Print "HELLO, " & UCase$(d.UserName)
        Else
            Print "Hello, " & d.UserName
        End If
    End If
End Sub
