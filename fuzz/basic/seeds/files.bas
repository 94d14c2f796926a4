' Files: every open mode, sequential and record I/O, positions, folders and names
Type Rec
    Id As Integer
    Score As Double
    Name As String
End Type
Sub Main
    Dim n As Integer, s As String, a, b, c As Long, r As Rec, t As Rec, i As Long
    MkDir "sub"
    ChDir "sub"
    n = FreeFile
    Open "a.txt" For Output As #n
    Print #n, "alpha"; 12, "zone"; Tab(20); "t"; Spc(3); "s"
    Write #n, "quoted, ""text""", 3.5, True, Null, -7
    Close #n
    Open "a.txt" For Input As #1
    Line Input #1, s
    Input #1, a, b, c
    Print s; a; b; c; EOF(1); LOF(1); Loc(1); Seek(1)
    Print Input(3, #1)
    Close
    Open "a.txt" For Append As #2
    Print #2, "more"
    Close #2
    Open "r.dat" For Random As #3 Len = 32
    r.Id = 7: r.Score = 2.5: r.Name = "seven"
    Put #3, 2, r
    Get #3, 2, t
    Print t.Id; t.Score; t.Name; LOF(3)
    Get #3, 9, t
    Close #3
    Open "b.bin" For Binary Access Read Write As #4
    For i = 1 To 5
        Put #4, , i
    Next
    Seek #4, 5
    Get #4, , i
    s = "end"
    Put #4, 100, s
    Print i; LOF(4); EOF(4)
    Close #4
    FileCopy "b.bin", "c.bin"
    Name "c.bin" As "d.bin"
    Print Dir("*.*"); Dir; Dir; FileLen("d.bin"); GetAttr("d.bin")
    Print Dir("*", vbDirectory)
    Kill "*.bin"
    Print CurDir
    ChDir ".."
    Kill "sub/*"
    RmDir "sub"
    Print Dir("/etc/host*"); FileDateTime("/etc/hostname")
    Open "/etc/hostname" For Input As #5
    Line Input #5, s
    Close #5
    Open "/nope/x" For Output As #6
End Sub
