' Appending to a string in a loop
Function Tag(x As Long) As String
    Tag = "<" & x & ">"
End Function

Sub Main
    Dim s As String, t As String, i As Long
    For i = 1 To 5
        s = s & i
    Next
    Print s                                ' expect: 12345
    t = s
    s = s & "x"
    Print t; " "; s                        ' expect: 12345 12345x
    s = s & "a" & "b" & 1 + 1
    Print s                                ' expect: 12345xab2
    s = s & Tag(7)
    Print s                                ' expect: 12345xab2<7>
    Dim n
    n = 5
    n = n & 5
    Print n; TypeName(n)                   ' expect: 55String
    s = "q"
    s = s & s
    Print s                                ' expect: qq
    Print s & "!" = "qq!"                  ' expect: True
End Sub
