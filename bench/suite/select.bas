' select: Select Case over numbers (values, lists, ranges, Is) and over strings
Function Kind(ByVal code As String) As Long
    Select Case code
        Case "R", "RN"
            Kind = 1
        Case "C"
            Kind = 2
        Case "L", "T"
            Kind = 3
        Case "D", "LED"
            Kind = 4
        Case "Q" To "QZ"
            Kind = 5
        Case Else
            Kind = 9
    End Select
End Function

Sub Main
    Dim codes() As String, i As Long, v As Long, total As Long, band As Long
    codes = Split("R C L D Q QN RN T U LED X J", " ")
    For i = 1 To 1000000
        v = i Mod 113
        Select Case v
            Case 0
                band = 1
            Case 1, 2, 3
                band = 2
            Case 4 To 20
                band = 3
            Case 21 To 40, 77
                band = 4
            Case Is > 100
                band = 5
            Case Else
                band = 6
        End Select
        total = total + band * Kind(codes(i Mod 12))
    Next i
    Print total
End Sub
