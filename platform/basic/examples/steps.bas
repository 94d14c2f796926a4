' Run with clientbasic --step-into steps.bas to see the lines a debugger stops on
Function Double(x As Long) As Long
    Double = x * 2
End Function

Sub Main
    Dim total As Long, k As Long
    For k = 1 To 2
        total = total + Double(k)
    Next k
    total = total * 10
End Sub
