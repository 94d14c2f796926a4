' Objects in the debug views: a Collection and a Dictionary holding each other, arrays and
' records, keys of every kind (text with quotes, bars and line breaks, numbers, dates, Empty,
' Null, an object)
Type Entry
    Name As String
    Score As Double
End Type
'? bag(3)("apple")
'? lookup.Keys
'? lookup("a | b") & lookup("say ""hi""")
'? UBound(lookup.Items) + bag.Count
'? IIf(lookup.Exists(2.5), vbCrLf, Null)
Sub Main
    Dim Bag As New Collection, Lookup As Object, e As Entry, arr(1 To 3) As Entry, k
    Set Lookup = CreateObject("Scripting.Dictionary")
    e.Name = "first": e.Score = 1.5: arr(2) = e
    Bag.Add 10: Bag.Add "ten", "k": Bag.Add Lookup: Bag.Add arr
    Lookup.Add "apple", 3: Lookup.Add 0.1 + 0.2, "x": Lookup.Add "say ""hi""", arr
    Lookup.Add True, Empty: Lookup.Add #1/2/2026 10:30#, Bag: Lookup.Add -7, 1.5!
    Lookup.Add "a | b", 6: Lookup.Add "x" & vbCrLf & "y", 7: Lookup.Add "", e.Name
    Lookup.Add Bag, Null: Lookup.Add CSng(1.1), CCur(2.5): Lookup.Add Null, CDec("1.25")
    For Each k In Lookup
        Bag.Add k
    Next k
    Lookup.Remove "apple"
    Bag.Remove 1
    Print Bag.Count; Lookup.Count
End Sub
