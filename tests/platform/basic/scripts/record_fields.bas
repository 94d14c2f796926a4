' Stores into the fields of records held in arrays, as a placement macro writes them:
' converted to the field's type, nested records, With, the same array read on the right,
' a call on the right, and indices outside the bounds.
Type Pin
    N As Long
    Name As String
End Type

Type Part
    X As Double
    Count As Integer
    Tag As String
    First As Pin
End Type

Dim parts() As Part

Function Twice(ByVal n As Long) As Long
    Twice = 2 * n
End Function

Sub Main
    Dim ps(1 To 3) As Part, i As Long, k As Integer
    i = 2
    ps(i).X = 1.5 * 2 + Len("abc")
    ps(i).Count = 2.5
    ps(i).Tag = "p" & i
    ps(i).First.N = ps(i).Count * 10
    ps(i).First.Name = UCase$(ps(i).Tag)
    Print ps(i).X; ps(i).Count; ps(i).Tag; ps(i).First.N; ps(i).First.Name   ' expect:  6  2 p2 20 P2
    For k = 1 To 3
        With ps(k)
            .X = .X + k
            .First.N = .First.N + ps(1).First.N + k
        End With
    Next k
    Print ps(1).X; ps(2).X; ps(3).First.N           ' expect:  1  8  4
    ReDim parts(1 To 2)
    i = 2
    parts(i).X = Twice(i) + parts(i).X
    parts(i).First.Name = "n" & Twice(i)
    Print parts(i).X; parts(i).First.Name           ' expect:  4 n4
    On Error Resume Next
    ps(i).Count = "many"
    Print Err.Number; ps(i).Count                   ' expect:  13  2
    Err.Clear
    i = 4
    ps(i).X = 1
    Print Err.Number                                ' expect:  9
    On Error GoTo 0
    i = 0
    ps(i).First.Name = "out"                        ' expect error: Subscript out of range
End Sub
