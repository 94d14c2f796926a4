' Host functions: by-value texts, by-reference cells and strings, and a missing one
'? n
'? t
Sub Main
    Dim n As Integer, t As String, b As Long, r As Long
    n = 3
    HostSub "four", n
    t = "abc"
    r = HostText(t)
    b = 5
    r = r + HostNum(7, b, 1.5)
    Print n; t; b; r
    HostMissing
End Sub
