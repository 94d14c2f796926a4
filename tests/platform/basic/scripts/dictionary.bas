' The Dictionary CreateObject makes (or Dim As New Dictionary): keys of any kind in the order
' added, the default member that adds a missing key, Keys and Items, CompareMode, For Each
Sub Main
    Dim d As Object, k
    Set d = CreateObject("Scripting.Dictionary")
    d.Add "a", 1
    d.Add Key:="b", Item:=2
    d("c") = 3
    d.Item("a") = 10
    Print d.Count; d("a"); d("b"); d.Exists("c"); d.Exists("C"); TypeName(d)   ' expect:  3  10  2 TrueFalseDictionary
    For Each k In d
        Print k; "="; d(k); " ";                                   ' expect: a= 10  b= 2  c= 3
    Next
    Print
    Print Join(d.Keys, ","); UBound(d.Items); d.Items()(1)         ' expect: a,b,c 2  2
    d.Remove "b"
    Print d.Count; IsEmpty(d("zz")); d.Count                       ' expect:  2 True 3
    d.Key("a") = "A"
    Print Join(d.Keys, ",")                                        ' expect: A,c,zz
    d.RemoveAll
    Print d.Count                                                  ' expect:  0
    ' keys of other kinds: 1 and 1& are one key, 1 and "1" two; objects by reference
    Dim e As New Scripting.Dictionary, c As New Collection
    e.Add 1, "one"
    e.Add "1", "text one"
    e.Add c, "a collection"
    Print e(1&); " "; e("1"); " "; e(c); " "; TypeOf e Is Dictionary   ' expect: one text one a collection True
    ' numbers of every kind are one key by value: whole, fractional, large
    Dim g As New Dictionary
    g.Add 3, "a": g.Add 2.5, "b": g.Add 1E+15, "c": g.Add -7, "d": g.Add 123456789012345#, "e"
    Print g(3#); g(CCur(3)); g(2.5!); g(1000000000000000#); g(-7&); g(123456789012345#); g.Count; g.Exists(3.0000001)   ' expect: aabcde 5 False
    Dim f As New Dictionary
    f.CompareMode = vbTextCompare
    f("Key") = 1
    Print f.Exists("KEY"); f.CompareMode                           ' expect: True 1
    On Error Resume Next
    e.Add 1&, "again"
    Print Err.Number; Err.Description                              ' expect:  457 This key is already associated with an element of this collection
    Err.Clear
    e.Remove "none"
    Print Err.Number                                               ' expect:  5
    Err.Clear
    f.CompareMode = 0
    Print Err.Number                                               ' expect:  5
    Err.Clear
    Set d = CreateObject("Some.Other.Thing")
    Print Err.Number; Err.Description                              ' expect:  429 ActiveX component can't create object
    Err.Clear
    e.Add Item:=1
    Print Err.Number                                               ' expect:  449
End Sub
