' What VBA programs commonly write: IIf, values for ByRef parameters, words that are keywords
' only in some places, library names qualified by their module, a() for a whole array
Dim calls As Integer

Function Noted(ByVal v)
    calls = calls + 1
    Noted = v
End Function

Sub Show(ByRef a As Integer, ByRef b As Boolean)
    a = a + 1
    Print a; b
End Sub

Sub Grow(ByRef n As Long, ByRef s As String)
    n = n * 2
    s = s & "!"
    Print n; s
End Sub

Function Sum(a() As Long) As Long
    Dim el
    For Each el In a()
        Sum = Sum + el
    Next
End Function

Sub Steps(ByVal step As Integer, text As String, ByVal binary, ByVal compare, ByVal base, ByVal explicit, ByVal database)
    Print step; text; binary + compare + base + explicit + database
End Sub

Type Pair
    A As Long
    B As String
End Type

Function Squares(ByVal n As Long) As Long()
    Dim r() As Long, k As Long
    ReDim r(1 To n)
    For k = 1 To n
        r(k) = k * k
    Next
    Squares = r
End Function

Function Pairs() As Pair()
    Dim r(1 To 2) As Pair
    r(2).A = 7: r(2).B = "seven"
    Pairs = r
End Function

Function Listed()
    Listed = Array("x", "y", "z")
End Function

Sub Main
    ' IIf: both parts are evaluated, then one is chosen; Null chooses the second
    Print IIf(1 < 2, Noted("yes"), Noted("no")); calls            ' expect: yes 2
    Print IIf(Null, 1, 2); TypeName(IIf(True, 1.5, "x"))           ' expect:  2 Double
    Print Interaction.IIf(False, "a", "b")                          ' expect: b
    ' a value for a ByRef parameter is a temporary of the parameter's type
    Const Four = 4
    Dim i As Integer, m As Long
    Call Show(1, True)                                              ' expect:  2 True
    Show 2.6, 0                                                     ' expect:  4 False
    Show Four, "True"                                               ' expect:  5 True
    i = 10
    Show i + 0, i > 5                                               ' expect:  11 True
    Print i                                                         ' expect:  10
    m = 21
    Grow (m), "a" & "b"                                             ' expect:  42 ab!
    Grow m + 1, 5                                                   ' expect:  44 5!
    Print m                                                         ' expect:  21
    ' names VBA allows where no keyword is meant
    Dim step As Integer, k As Integer, text As String
    step = 3: text = "t"
    For k = 1 To 10 Step step
        text = text & k
    Next k
    Print text                                                      ' expect: t14710
    Steps step, text, 1, 2, 3, 4, 5                                 ' expect:  3 t14710 15
    ' library names qualified by their module
    Print VBA.Left$("abcdef", 2); VBA.Mid("abcdef", 3, 2); Strings.InStr("abc", "c"); Math.Sqr(16)   ' expect: abcd 3  4
    Print Conversion.CLng("7") + 1; VBA.Strings.UCase("x"); Year(DateTime.Now) > 2000; VBA.Len("four")  ' expect:  8 XTrue 4
    ' a() names the whole array
    Dim a(1 To 3) As Long, b() As Long
    a(1) = 1: a(2) = 2: a(3) = 3
    Print Sum(a()); UBound(a()); LBound(a(), 1)                     ' expect:  6  3  1
    b = a()
    Print b(3); IsArray(a())                                        ' expect:  3 True
    ' functions that answer arrays: assigned, indexed directly, measured
    Dim q() As Long, ps() As Pair, v
    q = Squares(3)
    ps = Pairs()
    v = Squares(2)
    Print UBound(q); q(3); ps(2).B; v(2); TypeName(v)              ' expect:  3  9 seven 4 Long()
    Print Squares(4)(2); UBound(Squares(5)); Pairs()(2).A; Pairs()(2).B   ' expect:  4  5  7 seven
    Print Listed()(1); Listed(2); UBound(Listed); Split("a b c")(2)   ' expect: yz 2 c
End Sub
