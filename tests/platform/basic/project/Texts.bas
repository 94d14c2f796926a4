' No header: this module is named Texts, after its file.
Function Quoted(ByVal s As String) As String
    Quoted = "<" & s & ">"
End Function
