' A run-time error: clientbasic reports it as errors.bas:LINE: message and exits with 1
Sub Main
    Dim small As Integer
    small = 32000
    small = small + 1000
    Print "not reached"
End Sub
