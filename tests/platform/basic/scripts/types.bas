' Typed variables convert on assignment
Sub Main
    Dim i As Integer, l As Long, sg As Single, d As Double, s As String, b As Boolean, v
    i = 2.5: Print i                       ' expect:  2
    i = 3.5: Print i                       ' expect:  4
    i = "12": Print i                      ' expect:  12
    l = 2147483647: Print l                ' expect:  2147483647
    sg = 1 / 3: Print sg                   ' expect:  0.3333333
    d = 1 / 3: Print d                     ' expect:  0.333333333333333
    s = 42: Print s & "|"                  ' expect: 42|
    s = 1.5: Print s                       ' expect: 1.5
    b = 5: Print b                         ' expect: True
    b = "true": Print b                    ' expect: True
    i = True: Print i                      ' expect: -1
    v = 5: Print TypeName(v)               ' expect: Integer
    v = "t": Print TypeName(v)             ' expect: String
    l = i: Print TypeName(l)               ' expect: Long
    Print TypeName(i + l), TypeName(i * 1.5), TypeName(sg + i) ' expect: Long          Double        Single
    Print TypeName(sg + l), TypeName(i \ 2), TypeName(5 / 1) ' expect: Double        Integer       Double
    Print 32767 + 1                        ' expect error: Overflow
End Sub
