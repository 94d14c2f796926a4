' Money: annuities, cash flows and depreciation, checked against the textbook figures
Sub Main
    Print Format(Pmt(0.05 / 12, 360, 200000), "0.00"); " "; Format(Pmt(0.05, 10, 1000, 0, 1), "0.00"); " "; Pmt(0, 10, 1000)   ' expect: -1073.64 -123.34 -100
    Print Format(FV(0.06 / 12, 120, -100), "0.00"); " "; Format(PV(0.08 / 12, 240, -1000), "0.00"); " "; FV(0, 10, -5, -50)       ' expect: 16387.93 119554.29  100
    Print Format(NPer(0.01, -100, 1000), "0.0000"); " "; Format(Rate(48, -200, 8000), "0.000000")                                 ' expect: 10.5886 0.007701
    Print Format(IPmt(0.1 / 12, 1, 36, 8000), "0.00"); " "; Format(PPmt(0.1 / 12, 1, 36, 8000), "0.00"); " "; IPmt(0.1, 1, 3, 100, 0, 1)   ' expect: -66.67 -191.47  0
    Dim f(4) As Double
    f(0) = -70000: f(1) = 12000: f(2) = 15000: f(3) = 18000: f(4) = 21000
    Print Format(IRR(f), "0.0000"); " "; Format(NPV(0.1, f), "0.00")                                                              ' expect: -0.0212 -17115.70
    Dim g
    g = Array(-120000, 39000, 30000, 21000, 37000, 46000)
    Print Format(MIRR(g, 0.1, 0.12), "0.0000"); " "; Format(IRR(g), "0.0000")                                                     ' expect: 0.1261 0.1307
    Print SLN(30000, 7500, 10); Format(SYD(30000, 7500, 10, 1), "0.00"); " "; DDB(2400, 300, 10, 1); Format(DDB(2400, 300, 10, 10), "0.00")   ' expect:  2250 4090.91  480 22.12
    ' no answer: error 5
    On Error Resume Next
    Dim r
    r = Pmt(0.1, 0, 100): Print Err.Number;: Err.Clear
    r = IPmt(0.1, 5, 3, 100): Print Err.Number;: Err.Clear
    r = IRR(Array(1, 2, 3)): Print Err.Number;: Err.Clear
    r = SYD(100, 10, 5, 6): Print Err.Number;: Err.Clear
    r = NPV(0.1, 5): Print Err.Number                                                                                            ' expect:  5  5  5  5  13
End Sub
