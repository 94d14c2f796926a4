' The machine's fused instructions and plain-number shortcuts give what the general rules
' give: types, Variant widening, overflow, division by zero, references, other kinds of value.
Function Twice(n As Long) As Long
    Twice = n + n
End Function

Sub Bump(n As Long)
    n = n + 1
End Sub

Function Code(a As Long, b As Long, c As Long) As Long
    Code = (a * 3 + b * 5 + c) Mod 10007
End Function

' Frames of numbers with a For loop (its end and step untyped slots) and a Variant local
' holding numbers only; with a String limit, the usual frame.
Function Count(ByVal n As Long) As Long
    Dim k As Long, v
    v = 2
    For k = 1 To n Step 1
        Count = Count + v
    Next k
End Function

Function CountText(ByVal n As Long) As Long
    Dim k As Long, t As String
    t = CStr(n)
    For k = 1 To t
        CountText = CountText + Count(1)
    Next k
End Function

Sub Main
    Dim i As Integer, l As Long, d As Double, v, w, s As String
    Print Count(3); CountText(4); Count(0); Count(Count(2))  ' expect:  6  8  0  8
    i = 200
    On Error Resume Next
    l = i * i                                ' Integer * Integer overflows before the store
    Print Err.Number; l                      ' expect:  6  0
    Err.Clear
    v = 200
    w = v * v                                ' a Variant widens to Long
    Print w; TypeName(w)                     ' expect:  40000 Long
    v = 2147483647
    w = v + 1                                ' and a Long to Double
    Print w; TypeName(w)                     ' expect:  2147483648 Double
    l = 7
    w = l Mod 0
    Print Err.Number                         ' expect:  11
    Err.Clear
    l = -2147483647 - 1
    Print l Mod -1; l \ 1                    ' expect:  0 -2147483648
    w = l \ -1
    Print Err.Number                         ' expect:  6
    Err.Clear
    On Error GoTo 0
    i = 5
    l = i + 70000                            ' Integer + Long is Long
    Print l; TypeName(i + 1) & " " & TypeName(i + 70000) ' expect:  70005 Integer Long
    d = 2.5
    If d > 2 Then Print "double compare"     ' expect: double compare
    s = "b"
    If s > "a" Then Print "string compare"   ' expect: string compare
    l = 3
    If l < 2.5 Then Print "wrong" Else Print "long against double" ' expect: long against double
    Print Twice(l); Twice(i + 1)             ' expect:  6  12
    Bump l
    Print l                                  ' expect:  4
    Print Code(4, 5, 7); Code(l, 5, 7)       ' expect:  44  44
    Dim a(1 To 3) As Long, b(1 To 3) As Double, c(1 To 3)
    For l = 1 To 3
        a(l) = l                             ' an Integer into a Long element
        b(l) = l                             ' and into a Double element
        c(l) = l * 1.5                       ' a Variant element takes any number
    Next
    l = 2
    Print a(l) + a(l + 1); b(l) / 4; c(l); TypeName(a(l)) & " " & TypeName(b(l)) ' expect:  5  0.5  3 Long Double
    c(1) = "text"
    Print c(1) & a(1)                        ' expect: text1
    Dim n(1 To 3) As Integer, k As Integer, big As Long
    On Error Resume Next
    k = 2
    n(k) = 70000                             ' a Long constant too big for the Integer element
    Print Err.Number; n(k)                   ' expect:  6  0
    Err.Clear
    big = 40000
    k = big                                  ' a Long result too big for the Integer variable
    Print Err.Number; k                      ' expect:  6  2
    Err.Clear
    k = 32767
    Print a(k + 1); Err.Number               ' Integer + Integer overflows before the index
    Print Err.Number                         ' expect:  6
    Err.Clear
    On Error GoTo 0
    k = 1
    s = "x"
    c(k + 1) = s                             ' a string into a Variant element
    Print c(2) & c(k + 1)                    ' expect: xx
    d = 1.5
    If d * 2 = a(1) + a(2) Then Print "both on the stack" ' expect: both on the stack
    k = k + 1
    d = k * 2.5
    Print k; d                               ' expect:  2  5
    For v = 32766 To 32768                   ' a Variant counter widens too
        w = v
    Next
    Print w; TypeName(v)                     ' expect:  32768 Long
    ' a String variable against a String constant, each comparison; a Variant holding a String,
    ' and an Empty one (the general comparison: Empty is "")
    Dim t As String, u, e, z As Integer
    t = "Help": u = "Help"
    If t = "Help" Then z = z + 1
    If t <> "help" Then z = z + 2
    If t < "Hz" Then z = z + 4
    If t <= "Help" Then z = z + 8
    If t > "" Then z = z + 16
    If t >= "Helq" Then z = z + 1000
    If u = "Help" Then z = z + 64
    If e = "" Then z = z + 128
    Print z                                  ' expect:  223
    ' And, Or, Xor of whole numbers bit by bit: Long where either is, else Integer
    Dim bi As Integer, bl As Long, bv, bw
    bi = -3: bl = 70000: bv = 5: bw = CLng(6)
    Print TypeName(bi And bl); bi And bl; TypeName(bi Or bi); bi Or 12; TypeName(bv Xor 3); bv Xor 3; TypeName(bv And bw); bv And bw ' expect: Long 70000 Integer-3 Integer 6 Long 4
    Print (-32768 And -1); TypeName(bl Xor bl); bl Xor -1; (bi Or 0) = -3 ' expect: -32768 Long-70001 True
    ' whole numbers stored into cells and elements of every number type, a Single into a Double
    Dim sn As Integer, sl As Long, sg As Single, sd As Double, sc As Currency
    Dim ni(1 To 2) As Integer, gi(1 To 2) As Single, ci(1 To 2) As Currency, di(1 To 2) As Double, sk As Long
    sl = 32767: sk = 2
    sn = sl: sg = sl: sc = sl: sg = 0.75: sd = sg
    Print sn; sg; sc; sd; TypeName(sn) & TypeName(sg) & TypeName(sc) & TypeName(sd) ' expect:  32767  0.75  32767  0.75 IntegerSingleCurrencyDouble
    sl = 16777217: sg = sl: sc = -sl: ni(sk) = 12345: gi(sk) = sl: ci(sk) = sl \ 3: di(sk) = gi(sk)
    Print sg; sc; ni(sk); gi(sk); ci(sk); di(sk) ' expect:  1.677722E+07 -16777217  12345  1.677722E+07  5592405  16777216
    On Error Resume Next
    sl = 32768: sn = sl                      ' a Long beyond an Integer's range: the general rule
    Print Err.Number; sn                     ' expect:  6  32767
    Err.Clear
    sl = -32769: ni(sk) = sl
    Print Err.Number; ni(sk)                 ' expect:  6  12345
End Sub
