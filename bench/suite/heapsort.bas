' heapsort: the classic heap sort of 200,000 Doubles from a linear congruential generator
Dim Last As Long

Function GenRandom(ByVal max As Double) As Double
    Last = (Last * 3877 + 29573) Mod 139968
    GenRandom = max * Last / 139968
End Function

Sub HeapSort(ByVal n As Long, ra() As Double)
    Dim i As Long, j As Long, ir As Long, l As Long, rra As Double
    l = n \ 2 + 1
    ir = n
    Do
        If l > 1 Then
            l = l - 1
            rra = ra(l)
        Else
            rra = ra(ir)
            ra(ir) = ra(1)
            ir = ir - 1
            If ir = 1 Then
                ra(1) = rra
                Exit Sub
            End If
        End If
        i = l
        j = l * 2
        Do While j <= ir
            If j < ir Then
                If ra(j) < ra(j + 1) Then j = j + 1
            End If
            If rra < ra(j) Then
                ra(i) = ra(j)
                i = j
                j = j + i
            Else
                j = ir + 1
            End If
        Loop
        ra(i) = rra
    Loop
End Sub

Sub Main
    Const n As Long = 200000
    Dim ary() As Double, i As Long, h As Long
    ReDim ary(1 To n)
    Last = 42
    For i = 1 To n
        ary(i) = GenRandom(1)
    Next i
    HeapSort n, ary
    For i = 1 To n Step 997
        h = (h * 31 + Int(ary(i) * 1000000)) Mod 1000003
    Next i
    Print h + Int(ary(n) * 1000000000)
End Sub
