' Literals, type suffixes, case-insensitivity, comments and continuations
Sub Main
    Print 42            ' expect:  42
    Print -7            ' expect: -7
    Print &HFF          ' expect:  255
    Print &HFFFF        ' expect: -1
    Print &HFFFF&       ' expect:  65535
    Print &O17          ' expect:  15
    Print 1.5           ' expect:  1.5
    Print 1E+3          ' expect:  1000
    Print 2.5E-3        ' expect:  0.0025
    Print .5            ' expect:  0.5
    Print 1E+20         ' expect:  1E+20
    Print "say ""hi"""  ' expect: say "hi"
    Print TypeName(1), TypeName(40000), TypeName(1.5), TypeName(1!), TypeName(1#) ' expect: Integer       Long          Double        Single        Double
    Print TypeName(3%), TypeName(3&), TypeName("x"), TypeName(True) ' expect: Integer       Long          String        Boolean
    Dim a%, b&, c!, d#, e$
    Print TypeName(a), TypeName(b), TypeName(c), TypeName(d), TypeName(e) ' expect: Integer       Long          Single        Double        String
    PRINT "case" : print "blind" ' expect: case
    ' expect: blind
    Dim total As Long
    total = 1 + _
            2 + _
            3
    Print total         ' expect:  6
    Rem a remark
    Print 10 Mod 3      ' expect:  1
    x = 5: y = 6: Print x * y ' expect:  30
    Print True, False   ' expect: True          False
    Print 1 / 3         ' expect:  0.333333333333333
    Print CSng(1) / 3   ' expect:  0.3333333
    Print 100000 * 3    ' expect:  300000
    Print 0.1 + 0.2     ' expect:  0.3
    Print 1E-5          ' expect:  1E-05
End Sub
