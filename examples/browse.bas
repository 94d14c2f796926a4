' $SUMMARY: Builds a request, asks the host's document browser and reads its answer back
'
' The browser lists the text documents of the open design databases:
'   macrohost --design examples/designs/Demo.ddb run examples/browse.bas --choose Report.bas
' Without --choose it asks at the terminal, or is cancelled when nobody is there.
Sub Main
    Dim request As String, result As String, address As String
    ResetParameters
    AddStringParameter "Dialog", "DDBBrowser"
    AddStringParameter "DocumentKind1", "Text"
    GetStringParameter "Dialog", request
    Print "Asking the host for a " & request & " choice"
    RunProcess "Client:RunCommonDialog"
    GetStringParameter "Result", result
    GetStringParameter "VFSDocumentAddress", address
    If result = "True" Then
        Print "Chosen: " & address
    Else
        Print "Nothing chosen"
    End If
    ResetParameters
End Sub
