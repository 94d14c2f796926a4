' If, Select Case, loops, Exit, GoTo, End
Sub Main
    Dim i As Integer, n As Long, s As String
    For i = 1 To 3
        If i = 1 Then
            Print "one"
        ElseIf i = 2 Then
            Print "two"
        Else
            Print "many"
        End If
    Next i
    ' expect: one
    ' expect: two
    ' expect: many
    If n = 0 Then Print "zero" Else Print "nonzero" ' expect: zero
    If n <> 0 Then Print "no" : Print "no"
    If n = 0 Then Print "a" : Print "b"
    ' expect: a
    ' expect: b
    For i = 10 To 1 Step -3
        s = s & i & " "
    Next
    Print s                              ' expect: 10 7 4 1
    For i = 1 To 0
        Print "never"
    Next i
    Print i                              ' expect:  1
    For i = 1 To 10
        If i = 4 Then Exit For
    Next
    Print i                              ' expect:  4
    Dim x As Double
    For x = 0 To 1 Step 0.25
        n = n + 1
    Next
    Print n                              ' expect:  5
    n = 0
    Do While n < 5
        n = n + 1
    Loop
    Print n                              ' expect:  5
    Do
        n = n - 1
    Loop Until n <= 2
    Print n                              ' expect:  2
    Do Until n = 10
        n = n + 2
    Loop
    Print n                              ' expect:  10
    Do
        n = n + 1
        If n > 12 Then Exit Do
    Loop While True
    Print n                              ' expect:  13
    While n > 0
        n = n - 5
    Wend
    Print n                              ' expect: -2
    For i = 1 To 6
        Select Case i
            Case 1
                Print "first"
            Case 2, 3
                Print "two or three"
            Case 4 To 5
                Print "four to five"
            Case Else
                Print "else"
        End Select
    Next
    ' expect: first
    ' expect: two or three
    ' expect: two or three
    ' expect: four to five
    ' expect: four to five
    ' expect: else
    Select Case "pear"
        Case "apple": Print "apple"
        Case Is < "q": Print "before q"   ' expect: before q
    End Select
    Select Case 99
        Case 1
            Print "no"
    End Select
    Dim a(1 To 3) As Integer, v
    a(1) = 5: a(2) = 6: a(3) = 7
    For Each v In a
        s = s & v
    Next
    Print s                              ' expect: 10 7 4 1 567
    n = 0
again:
    n = n + 1
    If n < 3 Then GoTo again
    Print n                              ' expect:  3
    GoTo 100
    Print "skipped"
100 Print "line label"                   ' expect: line label
    For i = 1 To 2
        For n = 1 To 2
            Print i * 10 + n;
        Next n, i
    Print                                ' expect:  11  12  21  22
    For Each v In Array(1, 2)
        For i = 1 To 2
            For n = 1 To 2
                Print v * 100 + i * 10 + n;
    Next n, i, v
    Print                                ' expect:  111  112  121  122  211  212  221  222
    For i = 1 To 2
        For n = 1 To 2
            Print i * 10 + n;
        Next n,
    Print                                ' expect:  11  12  21  22
    Print "before end"                   ' expect: before end
    End
    Print "after end"
End Sub
