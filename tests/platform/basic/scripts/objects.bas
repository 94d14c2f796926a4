' Objects: Collection with keys, Before and After, the default member, For Each, nesting,
' Set and Nothing, Is, the inspection functions, and the errors VBA gives for each misuse
Function Tens(ByVal n As Long) As Collection
    Dim c As New Collection, k As Long
    For k = 1 To n
        c.Add k * 10, "k" & k
    Next
    Set Tens = c
End Function

Type Holder
    Items As Collection
    Name As String
End Type

Function Squares(ByVal n As Long) As Collection
    Set Squares = New Collection
    Dim k As Long
    For k = 1 To n
        Squares.Add k * k
    Next
End Function

Sub Fill(ByVal c As Collection, ByVal item)
    c.Add item
End Sub

Function Joined(c As Collection) As String
    Dim v
    For Each v In c
        Joined = Joined & v
    Next
End Function

Sub Main
    Dim c As New Collection
    c.Add "a"
    c.Add "b", "kb"
    c.Add Item:="z", Key:="kz", Before:=1
    c.Add "m", After:=2
    c.Add "y", , "kb"
    c.Add ("x"), , , 1
    Print Joined(c); c.Count                                       ' expect: zxamyb 6
    Print c(1); c.Item(3); c("kb"); c("KZ"); c.Item("Kb")          ' expect: zabzb
    c.Remove 1
    c.Remove "kb"
    Print Joined(c); c.Count                                       ' expect: xamy 4
    ' objects: Nothing, Is, TypeName, VarType, IsObject
    Dim o As Object, d As Collection, v
    Print TypeName(o); o Is Nothing; TypeName(c); VarType(c); IsObject(c); IsObject(5); VarType(o)   ' expect: NothingTrueCollection 9 TrueFalse 9
    Print TypeOf c Is Collection; TypeOf o Is Object; Not TypeOf c Is Object   ' expect: TrueFalseFalse
    Set o = c
    Set v = o
    Print o Is c; v Is c; TypeName(v); o.Count; v(1)              ' expect: TrueTrueCollection 4 x
    Set d = Tens(3)
    Print d.Count; d("k2"); d(3); d Is c                           ' expect:  3  20  30 False
    ' collections inside collections, items reached through the default member
    Dim outer As New Collection
    outer.Add d, "tens"
    outer.Add New Collection
    outer(2).Add "deep"
    outer.Item(2).Add Tens(1), "one"
    Print outer("tens")(1); outer(2)(1); outer(2)("one")("k1"); outer.Item(1).Count   ' expect:  10 deep 10  3
    Print outer(2)(2).Count; Squares(3)(3); TypeName(outer(2)(2))  ' expect:  1  9 Collection
    Dim inner
    For Each inner In outer
        Print TypeName(inner); inner.Count;                          ' expect: Collection 3 Collection 2
    Next
    Print
    ' members of a function's answer, arrays of objects, With, Call, object parameters
    Print Squares(3).Count; Squares(4)(4); Squares(2).Item(1)        ' expect:  3  16  1
    Dim cs(2) As Collection
    Set cs(1) = Squares(2)
    cs(1).Add 9
    Print cs(1)(3); cs(0) Is Nothing; TypeName(cs(1)); TypeName(cs)  ' expect:  9 TrueCollectionObject()
    With cs(1)
        .Add 10
        Fill cs(1), 11
        Call .Add(12)
        Print .Count; .Item(5)                                     ' expect:  6  11
    End With
    Call cs(1).Remove(1)
    Print Joined(cs(1))                                            ' expect: 49101112
    Erase cs
    Print cs(1) Is Nothing                                         ' expect: True
    Dim h As Holder, hs(1 To 2) As Holder
    Print h.Items Is Nothing                                       ' expect: True
    Set h.Items = New Collection
    h.Items.Add "f"
    Set hs(2).Items = h.Items
    hs(2).Items.Add "g"
    Print h.Items.Count; h.Items(2); hs(2).Items.Item(1)          ' expect:  2 gf
    ' As New makes its object again after Nothing; a plain variable stays Nothing
    Set c = Nothing
    Print c Is Nothing; c.Count                                    ' expect: False 0
    Set o = Nothing
    Print o Is Nothing                                             ' expect: True
    ' misuses, each with VBA's error
    On Error Resume Next
    Dim e As Collection, n As Long
    d.Add 1, "K1"
    Print Err.Number; Err.Description                              ' expect:  457 This key is already associated with an element of this collection
    Err.Clear
    n = d(9)
    Print Err.Number; Err.Description                              ' expect:  9 Subscript out of range
    Err.Clear
    n = d("none")
    Print Err.Number; Err.Description                              ' expect:  5 Invalid procedure call or argument
    Err.Clear
    d.Add 1, , 1, 1
    Print Err.Number; d.Count                                      ' expect:  5  3
    Err.Clear
    e.Add 1
    Print Err.Number; Err.Description                              ' expect:  91 Object variable or With block variable not set
    Err.Clear
    e = New Collection
    Print Err.Number                                               ' expect:  91
    Err.Clear
    Set v = 5
    Print Err.Number; Err.Description                              ' expect:  424 Object required
    Err.Clear
    v = d
    Print Err.Number; Err.Description                              ' expect:  450 Wrong number of arguments or invalid property assignment
    Err.Clear
    d.Frob 1
    Print Err.Number; Err.Description                              ' expect:  438 Object doesn't support this property or method
    Err.Clear
    n = 5
    v = n Is d
    Print Err.Number                                               ' expect:  424
    Err.Clear
    For Each v In e
    Next
    Print Err.Number                                               ' expect:  91
    On Error GoTo 0
    ' a cycle: the collections hold each other after the variables let go
    Dim a As New Collection, b As New Collection
    a.Add b
    b.Add a
    Set a = Nothing
    Set b = Nothing
    Print "done"                                                   ' expect: done
End Sub
