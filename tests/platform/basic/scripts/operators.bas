' Operator precedence and results
Sub Main
    Print -2 ^ 2                 ' expect: -4
    Print 2 ^ -1                 ' expect:  0.5
    Print 2 + 3 * 4              ' expect:  14
    Print 7 \ 2 * 3              ' expect:  1
    Print 10 Mod 4 \ 2           ' expect:  0
    Print 1 + 2 & 3 + 4          ' expect: 37
    Print 1 < 2 = True           ' expect: True
    Print Not 1 = 2              ' expect: True
    Print Not 0                  ' expect: -1
    Print 12 And 10, 12 Or 3, 12 Xor 10 ' expect:  8             15            6
    Print True And False, True Or False ' expect: False         True
    Print 5 Eqv 3, 0 Imp 0       ' expect: -7            -1
    Print 3 = 3, 3 <> 3, "a" < "b", "B" < "a" ' expect: True          False         True          True
    Print -7 \ 2, -7 Mod 3       ' expect: -3            -1
    Print 7.5 \ 2                ' expect:  4
    Print 2.5 Mod 2              ' expect:  0
    Print "1" + 2, "1" + "2"     ' expect:  3            12
    Print 5 / 2, 6 / 3           ' expect:  2.5           2
    Print "abc" & 1.5 & True     ' expect: abc1.5True
    Dim e
    Print e + 1, "[" & e & "]"   ' expect:  1            []
    Print (1 + 2) * (3 - 4)      ' expect: -3
    Print 2 ^ 3 ^ 2              ' expect:  64
    Print 1 Or 2 And 4; 5 Xor 3 Or 8; True Imp False Eqv True   ' expect:  1  14 False
    Print Not 0 And 0; "b" Like "[a-c]" = True; -3 Mod 2          ' expect:  0 True-1
End Sub
