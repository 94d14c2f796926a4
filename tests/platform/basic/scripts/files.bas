' Files: Open in every mode, Print #, Write #, Input #, Line Input #, Get/Put, Seek, Name
Type Rec
    Id As Integer
    Score As Double
    Name As String
End Type

Sub Main
    Dim n As Integer, s As String, a, b, c, k As Long
    n = FreeFile
    Print n                                  ' expect:  1
    Open "out.txt" For Output As #n
    Print #n, "alpha"; 12; "x"
    Print #n, "zone", "z"
    Write #n, "quoted, text", 3.5, True, -7
    Close #n
    Open "out.txt" For Input As #1
    Line Input #1, s
    Print "[" & s & "]"                      ' expect: [alpha 12 x]
    Line Input #1, s
    Print "[" & s & "]"                      ' expect: [zone          z]
    Input #1, a, b, c, k
    Print a; "|"; b; "|"; c; "|"; k          ' expect: quoted, text| 3.5 |True|-7
    Print EOF(1)                             ' expect: True
    Close
    Open "out.txt" For Append As #2
    Print #2, "more"
    Close #2
    Open "out.txt" For Input As #2
    Do While Not EOF(2)
        Line Input #2, s
        k = k + 1
    Loop
    Print k; LOF(2)                          ' expect: -3  65
    Close #2
    ' a "#" after Print is the file number; date literals and 2# may follow it
    Open "dates.txt" For Output As #2
    Print #2, #12/21/2026#; 2#: Print #2, #10:30 PM#
    Close #2
    Open "dates.txt" For Input As #2
    Line Input #2, s: Line Input #2, a
    Close #2
    Print "[" & s & "][" & a & "]"           ' expect: [12/21/2026 2 ][10:30:00 PM]

    ' Binary: bytes at positions
    Dim i As Integer, l As Long, d As Double, t As String
    Open "data.bin" For Binary As #3
    i = 258: l = -2: d = 1.25: t = "hey"
    Put #3, , i
    Put #3, , l
    Put #3, , d
    Put #3, , t
    Print LOF(3); Seek(3)                    ' expect:  17  18
    i = 0: l = 0: d = 0: t = "..."
    Get #3, 1, i
    Get #3, , l
    Get #3, , d
    Get #3, , t
    Print i; l; d; t                         ' expect:  258 -2  1.25 hey
    Seek #3, 2
    Dim one As String
    one = " "
    Get #3, , one
    Print Asc(one)                           ' expect:  1
    Close #3

    ' Random: records of a Type
    Dim r As Rec, q As Rec
    Open "recs.dat" For Random As #4 Len = 32
    For k = 1 To 3
        r.Id = k: r.Score = k / 2: r.Name = "n" & k
        Put #4, k, r
    Next
    Get #4, 2, q
    Print q.Id; q.Score; q.Name              ' expect:  2  1 n2
    Print LOF(4) >= 64; Loc(4)               ' expect: True 2
    Close #4

    Open "shout.txt" For Output As #7
    Print #7, "a"; Shout("b"); "c"              ' expect: to the screen
    Close #7
    Open "shout.txt" For Input As #7
    Line Input #7, s
    Print s                                  ' expect: aBc
    Close #7

    Name "out.txt" As "renamed.txt"
    Open "renamed.txt" For Input As #1
    Line Input #1, s
    Print s                                  ' expect: alpha 12 x
    Close #1

    On Error Resume Next
    Open "missing.txt" For Input As #1
    Print Err.Number; Err.Description        ' expect:  53 File not found
    Err.Clear
    Open "renamed.txt" For Input As #1
    Open "renamed.txt" For Output As #1
    Print Err.Number; Err.Description        ' expect:  55 File already open
    Err.Clear
    Print #1, "no"
    Print Err.Number; Err.Description        ' expect:  54 Bad file mode
    Err.Clear
    For k = 1 To 6
        Line Input #1, s
    Next
    Print Err.Number; Err.Description        ' expect:  62 Input past end of file
    Err.Clear
    Print #9, "x"
    Print Err.Number; Err.Description        ' expect:  52 Bad file name or number
    Err.Clear
    Open "recs.dat" For Random As #5 Len = 4
    Put #5, 1, r
    Print Err.Number; Err.Description        ' expect:  59 Bad record length
    Err.Clear
    Name "nothere" As "x"
    Print Err.Number                         ' expect:  53
    Err.Clear
    Name "recs.dat" As "data.bin"
    Print Err.Number                         ' expect:  58
    Err.Clear
    Open "/etc/passwd" For Input As #6
    Print Err.Number                         ' expect:  75
    On Error GoTo 0
    Close
    Open "a.txt" For Output As #0            ' expect error: Bad file name or number
End Sub

Function Shout(s As String) As String
    Print "to the screen"
    Shout = UCase(s)
End Function
