' Files: Open in every mode, Print #, Write #, Input #, Line Input #, Get/Put, Seek, Name
Type Rec
    Id As Integer
    Score As Double
    Name As String
End Type

' Dates and array fields in records: a Date as 8 bytes, a Variant's Date with tag 7, a
' fixed-size array as its elements, a dynamic one with its descriptor in front
Type Stamp
    When As Date
    Tag
    Nums(1 To 3) As Integer
    Names(1) As String
    More() As Long
    Grid() As Double
    Recs() As Rec
End Type

Type Packed
    N(1 To 2) As Integer
    D() As Long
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
    DatesAndArrays
    Open "a.txt" For Output As #0            ' expect error: Bad file name or number
End Sub

Function Shout(s As String) As String
    Print "to the screen"
    Shout = UCase(s)
End Function

Sub DatesAndArrays()
    Dim d As Date, v, w, i As Integer, l As Long, x As Double, s As String
    d = #2026-12-21 10:30#
    v = DateSerial(2000, 1, 1)
    Open "dates.bin" For Binary As #1
    Put #1, , d
    Put #1, , v
    Get #1, 9, i
    Print LOF(1); i                          ' expect:  18  7
    d = 0
    Get #1, 1, d
    Get #1, , w
    Print d & "|" & TypeName(w) & "|" & w    ' expect: 12/21/2026 10:30:00 AM|Date|1/1/2000
    Get #1, 1, x
    Print x                                  ' expect:  46377.4375
    Close #1

    ' Write # writes Dates as literals, Input # reads them back as Dates
    Dim a, b As Date, c As String, t
    Open "written.txt" For Output As #1
    Write #1, #2026-12-21 10:30#, #2026-12-21#, #10:30:00 PM#, "#1/2/2003#"
    Print #1, #2026-12-21 10:30#
    Close #1
    Open "written.txt" For Input As #1
    Line Input #1, s
    Print s                                  ' expect: #2026-12-21 10:30:00#,#2026-12-21#,#22:30:00#,"#1/2/2003#"
    Line Input #1, s
    Print s                                  ' expect: 12/21/2026 10:30:00 AM
    Seek #1, 1
    Input #1, a, b, c, t
    Print TypeName(a) & "|" & a & "|" & b & "|" & c & "|" & TypeName(t) & "|" & t   ' expect: Date|12/21/2026 10:30:00 AM|12/21/2026|10:30:00 PM|String|#1/2/2003#
    Close #1

    Dim st As Stamp, back As Stamp
    st.When = #2026-12-21#: st.Tag = #10:30:00 PM#
    st.Nums(1) = 1: st.Nums(3) = -3: st.Names(1) = "one"
    ReDim st.More(2 To 3): st.More(3) = 33
    ReDim st.Grid(1 To 2, 0 To 1): st.Grid(2, 0) = 2.5: st.Grid(1, 1) = -1
    ReDim st.Recs(1): st.Recs(1).Id = 11: st.Recs(1).Name = "r1"
    Open "stamps.dat" For Random As #2 Len = 200
    Put #2, 2, st
    Get #2, 2, back
    Print back.When & "|" & TypeName(back.Tag) & "|" & back.Tag   ' expect: 12/21/2026|Date|10:30:00 PM
    Print back.Nums(1); back.Nums(2); back.Nums(3); "|" & back.Names(0) & "|" & back.Names(1)   ' expect:  1  0 -3 ||one
    Print LBound(back.More); UBound(back.More); back.More(3); UBound(back.Grid, 1); UBound(back.Grid, 2); back.Grid(2, 0); back.Grid(1, 1)   ' expect:  2  3  33  2  1  2.5 -1
    Print UBound(back.Recs); back.Recs(1).Id; back.Recs(1).Name; back.Recs(0).Id   ' expect:  1  11 r1 0
    Close #2

    ' The bytes: N(1 To 2), then D's descriptor (1 dimension: 2 elements from 4), its elements
    Dim pk As Packed, pk2 As Packed, ub As Long, n As Long, lb As Long
    pk.N(1) = 5: ReDim pk.D(4 To 5): pk.D(5) = 9
    Open "packed.bin" For Binary As #3
    Put #3, , pk
    Get #3, 5, i: Get #3, , n: Get #3, , lb: Get #3, 19, l
    Print LOF(3); i; n; lb; l                ' expect:  22  1  2  4  9
    ' an unallocated dynamic array is its descriptor of 0 dimensions; Get makes it so again
    Erase pk.D
    Put #3, 1, pk
    ReDim pk2.D(7)
    Get #3, 1, pk2
    ub = -99
    On Error Resume Next
    ub = UBound(pk2.D)
    Print pk2.N(1); ub; Err.Number           ' expect:  5 -99  9
    Err.Clear
    ' descriptors that no Put wrote, a Date that is no date, arrays not in a record
    i = 9
    Put #3, 5, i
    Get #3, 1, pk2
    Print Err.Number; Err.Description        ' expect:  54 Bad file mode
    Err.Clear
    i = 1: n = 1000000: lb = 0
    Put #3, 5, i: Put #3, , n: Put #3, , lb
    Get #3, 1, pk2
    Print Err.Number; Err.Description        ' expect:  59 Bad record length
    Err.Clear
    n = -1
    Put #3, 7, n
    Get #3, 1, pk2
    Print Err.Number; Err.Description        ' expect:  54 Bad file mode
    Err.Clear
    x = 1E+300
    Put #3, 1, x
    Get #3, 1, d
    Print Err.Number; Err.Description        ' expect:  6 Overflow
    Err.Clear
    Put #3, 1, pk.N
    Print Err.Number; Err.Description        ' expect:  13 Type mismatch
    Err.Clear
    ' Get does not resize an array whose element is passed by reference
    ReDim pk.D(1)
    Put #3, 1, pk
    GetInto pk, pk.D(1)
    Print Err.Number; Err.Description        ' expect:  10 This array is fixed or temporarily locked
    Err.Clear
    Close #3
    Open "small.dat" For Random As #3 Len = 16
    ReDim pk.D(1 To 100)
    Put #3, 1, pk
    Print Err.Number; LOF(3)                 ' expect:  59  0
    On Error GoTo 0
    Close #3
End Sub

Sub GetInto(p As Packed, e As Long)
    Get #3, 1, p
End Sub
