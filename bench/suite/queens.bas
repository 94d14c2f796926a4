' queens: every placement of 4 to 11 queens on boards of their size, by recursion over Boolean
' arrays of the columns and diagonals taken
Dim Cols(1 To 11) As Boolean, Up(2 To 22) As Boolean, Down(-10 To 10) As Boolean
Dim Solutions As Long

Sub Place(ByVal row As Long, ByVal n As Long)
    Dim c As Long
    For c = 1 To n
        If Not Cols(c) And Not Up(row + c) And Not Down(row - c) Then
            If row = n Then
                Solutions = Solutions + 1
            Else
                Cols(c) = True: Up(row + c) = True: Down(row - c) = True
                Place row + 1, n
                Cols(c) = False: Up(row + c) = False: Down(row - c) = False
            End If
        End If
    Next c
End Sub

Sub Main
    Dim n As Long, total As Long
    For n = 4 To 11
        Solutions = 0
        Place 1, n
        total = total * 3 + Solutions
    Next n
    Print total
End Sub
