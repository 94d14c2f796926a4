' Numbers: Rnd and Randomize, Round, the radix and the transcendental functions.
Sub Main()
    Dim a, b, k, ok
    a = Rnd(-1): b = Rnd(-1)
    Print a = b; Rnd(-2) <> a                          ' expect: TrueTrue
    a = Rnd: b = Rnd(0)
    Print a = b; Rnd <> a                              ' expect: TrueTrue
    ok = True
    For k = 1 To 1000
        a = Rnd
        If a < 0 Or a >= 1 Then ok = False
    Next
    Print ok; TypeName(Rnd)                            ' expect: TrueSingle
    Rnd -1: Randomize 7: a = Rnd
    Rnd -1: Randomize 7: b = Rnd
    Print a = b                                        ' expect: True
    Randomize
    Print Round(2.5); Round(3.5); Round(-2.5); Round(1.25, 1); Round(1.35, 1)   ' expect:  2  4 -2  1.2  1.4
    Print Hex(255); " "; Hex(-1); " "; Hex(-1&); " "; Oct(8); " "; Hex$(&H7FFF)   ' expect: FF FFFF FFFFFFFF 10 7FFF
    Print Exp(1); Log(Exp(2)); Atn(1) * 4              ' expect:  2.71828182845905  2  3.14159265358979
    Print Sin(0); Cos(0); Tan(0); Sqr(16)              ' expect:  0  1  0  4
    On Error Resume Next
    a = Log(0): Print Err.Number: Err.Clear            ' expect:  5
    a = Sqr(-1): Print Err.Number: Err.Clear           ' expect:  5
    a = Exp(1000): Print Err.Number: Err.Clear         ' expect:  6
    a = Rnd("x"): Print Err.Number: Err.Clear          ' expect:  13
    a = Round(1.5, -1): Print Err.Number: Err.Clear    ' expect:  5
End Sub
