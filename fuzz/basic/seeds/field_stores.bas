' Stores into fields of record elements (nested, through With, with a call or an error on
' the right, an index outside the bounds), a nested field read in place, String variables
' against String constants, Boolean elements, whole numbers bit by bit and stored into
' every number type at their edges, the library's named constants
'? ps(i).Pos.N
'? ps(i).Tag = "p2"
'? bs(i) And Not bs(i + 1)
'? l And &H7FFF
Type Inner
    N As Long
    Name As String
End Type
Type Part
    X As Double
    Count As Integer
    Tag As String
    Pos As Inner
End Type
Dim ps(-1 To 3) As Part, bs(0 To 4) As Boolean
Function Twice(ByVal n As Long) As Long
    Twice = 2 * n
End Function
Sub Main
    Dim i As Long, k As Integer, l As Long, g As Single, c As Currency, s As String, v
    On Error Resume Next
    For i = -2 To 4
        ps(i).X = ps(i).X * 2 + Len("abc") + i
        ps(i).Count = ps(i).X * 10000
        ps(i).Tag = "p" & i
        ps(i).Pos.N = ps(i).Pos.N + Twice(i)
        ps(i).Pos.Name = UCase$(ps(i).Tag) & vbCrLf
        With ps(i)
            .Pos.N = .Pos.N - .Count
            .X = "text"
        End With
        bs(i) = (i Mod 2 = 0) Xor bs(i + 1)
        s = ps(i).Tag
        If s = "p2" Or s <> "p1" And s >= "p" Then k = k + 1
        Select Case s
            Case "p0", "p3": k = k + 2
            Case "p" To "p2": k = k - 1
        End Select
    Next i
    l = 2147483647: k = l And &H7FFF: g = l Xor -1: c = l Or 1
    l = 32768: k = l: k = -32768: l = k \ -1
    v = ps(1).Pos.N: v = v And vbString Or vbTextCompare
    Print k; l; g; c; v; ps(2).Pos.Name; bs(2); Err.Number
End Sub
