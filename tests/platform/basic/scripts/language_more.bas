' Enum, With, ParamArray, array results, GoSub, On n GoTo/GoSub, Like, Mid, LSet/RSet
Enum Color
    Red
    Green = 5
    Blue
End Enum

Type Inner
    V As Long
End Type
Type Outer
    Name As String
    Part As Inner
End Type

Function Total(ParamArray items()) As Long
    Dim k As Long, t As Long
    For k = LBound(items) To UBound(items)
        t = t + items(k)
    Next
    Total = t
End Function

Function Count(ParamArray items()) As Long
    Count = UBound(items) - LBound(items) + 1
End Function

Function Squares(n As Long) As Long()
    Dim r() As Long, k As Long
    ReDim r(1 To n)
    For k = 1 To n
        r(k) = k * k
    Next
    Squares = r
End Function

Dim picks As Long

Function NextIndex() As Long
    picks = picks + 1
    NextIndex = 2
End Function

Function MakeOuter(n As String) As Outer
    picks = picks + 1
    MakeOuter.Name = n
    MakeOuter.Part.V = 7
End Function

Sub Show(text As String, Optional n As Long)
    Print "[" & text & "]"; n
End Sub

Function Pick(c As Color) As String
    Select Case c
        Case Red: Pick = "red"
        Case Blue: Pick = "blue"
        Case Else: Pick = "other"
    End Select
End Function

Sub Main
    Print Red; Green; Blue                 ' expect:  0  5  6
    Print Pick(Blue); Pick(Green)          ' expect: blueother
    Dim o As Outer
    With o
        .Name = "box"
        With .Part
            .V = 42
        End With
        Print .Name; .Part.V                 ' expect: box 42
    End With
    ' the object is computed once; fields land in the original element
    Dim os(1 To 3) As Outer, i As Long
    i = 1
    With os(i)
        .Name = "first"
        i = 2
        .Part.V = 5
        LSet .Name = "1st"
    End With
    Print os(1).Name; os(1).Part.V; "|"; os(2).Name; "|"   ' expect: 1st   5 ||
    With os(NextIndex()).Part
        .V = .V + 10
        .V = .V + 10
    End With
    Print os(2).Part.V; picks              ' expect:  20  1
    With MakeOuter("made")
        Print .Name; .Part.V; picks        ' expect: made 7  2
        .Name = "changed"
        Print .Name; picks                 ' expect: changed 2
    End With
    ' a member after a blank is an argument of the call, not a member of its name
    With os(1)
        Show .Name                         ' expect: [1st  ] 0
        Show .Name, .Part.V                ' expect: [1st  ] 5
    End With
    For i = 1 To 3
        With os(i): .Part.V = i * 100: End With
    Next
    Print os(1).Part.V; os(3).Part.V       ' expect:  100  300
    Print Total(1, 2, 3); Total(); Count(7, 8) ' expect:  6  0  2
    Dim q() As Long
    q = Squares(4)
    Print UBound(q); q(3)                  ' expect:  4  9
    Dim v
    v = Squares(2)
    Print v(2)                             ' expect:  4
    Dim n As Integer
    n = 1
    GoSub twice
    GoSub twice
    Print n                                ' expect:  4
    Dim k As Integer
    Dim trail As String
    For k = 0 To 4
        On k GoSub one, two, three
    Next
    Print trail                            ' expect: one two three
    On 2 GoTo l1, l2
l1:
    Print "l1"
l2:
    Print "l2"                             ' expect: l2
    Print "abc" Like "a?c"; "abc" Like "A*"; "a1" Like "a#"; "b" Like "[a-c]"; "d" Like "[!a-c]" ' expect: TrueFalseTrueTrueTrue
    Print "x*y" Like "x[*]y"; "" Like "*"; "abc" Like "*c*"        ' expect: TrueTrueTrue
    Dim s As String
    s = "abcdef"
    Mid(s, 2, 3) = "XYZW"
    Print s                                ' expect: aXYZef
    Mid$(s, 5) = "12345"
    Print s                                ' expect: aXYZ12
    s = "12345"
    LSet s = "ab"
    Print "[" & s & "]"                    ' expect: [ab   ]
    RSet s = "ab"
    Print "[" & s & "]"                    ' expect: [   ab]
    RSet s = "abcdefgh"
    Print "[" & s & "]"                    ' expect: [abcde]
    Dim arr(2) As String
    arr(1) = "....."
    Mid(arr(1), 1, 2) = "ok"
    Print arr(1)                           ' expect: ok...
    Exit Sub
twice:
    n = n * 2
    Return
one:
    trail = trail & "one "
    Return
two:
    trail = trail & "two "
    Return
three:
    trail = trail & "three "
    Return
End Sub
