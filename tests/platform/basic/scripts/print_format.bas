' Print: separators, zones, numbers with their blanks
Sub Main
    Print 1; 2; 3                ' expect:  1  2  3
    Print "a"; "b"; "c"          ' expect: abc
    Print "a", "b"               ' expect: a             b
    Print "x";
    Print "y"                    ' expect: xy
    Print                        ' expect:
    Print -1; -2                 ' expect: -1 -2
    Print 1.25; "z"              ' expect:  1.25 z
    Print "1234567890123456", "q" ' expect: 1234567890123456            q
    Print "a"; Tab(5); "b"       ' expect: a   b
    Print "a"; Spc(3); "b"       ' expect: a   b
    Debug.Print "debug"; 7       ' expect: debug 7
    Print "end",
    Print "next"                 ' expect: end           next
    Print Str(5); Str(-5); "|"   ' expect:  5-5|
    Print CStr(5) & "|"          ' expect: 5|
End Sub
