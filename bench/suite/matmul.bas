' matmul: 2-D Double arrays: a matrix product, its transpose and a 2-D Long grid of
' neighbour sums (a Game-of-Life style step)
Sub Main
    Const n As Long = 200
    Dim a(1 To n, 1 To n) As Double, b(1 To n, 1 To n) As Double, c(1 To n, 1 To n) As Double
    Dim g(0 To 101, 0 To 101) As Long, h(0 To 101, 0 To 101) As Long
    Dim i As Long, j As Long, k As Long, s As Double, trace As Double, gen As Long, live As Long
    For i = 1 To n
        For j = 1 To n
            a(i, j) = (i - j) / n
            b(i, j) = (i + j) / n
        Next j
    Next i
    For i = 1 To n
        For j = 1 To n
            s = 0
            For k = 1 To n
                s = s + a(i, k) * b(k, j)
            Next k
            c(i, j) = s
        Next j
    Next i
    For i = 1 To n
        trace = trace + c(i, i) + c(i, n + 1 - i)
    Next i
    For i = 1 To 100
        For j = 1 To 100
            If (i * j) Mod 7 < 3 Then g(i, j) = 1
        Next j
    Next i
    For gen = 1 To 20
        For i = 1 To 100
            For j = 1 To 100
                k = g(i - 1, j - 1) + g(i - 1, j) + g(i - 1, j + 1) + g(i, j - 1) + _
                    g(i, j + 1) + g(i + 1, j - 1) + g(i + 1, j) + g(i + 1, j + 1)
                If k = 3 Or (k = 2 And g(i, j) = 1) Then h(i, j) = 1 Else h(i, j) = 0
            Next j
        Next i
        For i = 1 To 100
            For j = 1 To 100
                g(i, j) = h(i, j)
            Next j
        Next i
    Next gen
    For i = 1 To 100
        For j = 1 To 100
            live = live + g(i, j)
        Next j
    Next i
    Print Int(trace * 1000) + live
End Sub
