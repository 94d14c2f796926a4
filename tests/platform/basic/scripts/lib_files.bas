' The file functions, in the fresh folder the test gives each script (paths are relative
' to it): MkDir, Dir with patterns and attributes, FileLen, FileDateTime, GetAttr,
' FileCopy, Kill, RmDir, and the file errors.
Sub Main()
    Dim f, n, names
    Print "["; Dir("*.*"); "]"                         ' expect: []
    MkDir "Sub"
    Open "b.txt" For Output As #1
    Print #1, "twelve chars"
    Close #1
    FileCopy "b.txt", "a.txt"
    FileCopy "b.txt", "Sub/c.dat"
    FileCopy "b.txt", "c.dat"
    Print FileLen("a.txt") = FileLen("b.txt"); FileLen("a.txt") >= 13; FileLen("Sub/c.dat") >= 13   ' expect: TrueTrueTrue
    Print Abs(FileDateTime("a.txt") - Now) < 1; GetAttr("Sub") And vbDirectory; GetAttr("a.txt") And vbDirectory   ' expect: True 16  0
    SetAttr "a.txt", vbReadOnly + vbArchive
    Print GetAttr("a.txt") And vbReadOnly;             ' expect:  1  0
    SetAttr "a.txt", vbNormal
    Print GetAttr("a.txt") And vbReadOnly
    Open "a.txt" For Input As #3
    Lock #3: Lock 3, 2: Lock #3, 1 To 2: Unlock #3, 1 To 2: Unlock #3   ' accepted: nothing shares the file
    Reset                                              ' closes every file
    Print FreeFile                                     ' expect:  1
    ' Dir: the first match, then the next ones, "" at the end; names without their folder
    f = Dir("*.txt")
    Do While f <> ""
        names = names & f & " "
        f = Dir
    Loop
    Print names                                        ' expect: a.txt b.txt
    Print Dir("A.TXT"); " "; Dir("?.dat"); " "; Dir("Sub/*"); " ["; Dir("*.none"); "]"   ' expect: a.txt c.dat c.dat []
    names = ""
    f = Dir("*", vbDirectory)
    Do While f <> ""
        names = names & f & " "
        f = Dir()
    Loop
    Print names                                        ' expect: . .. a.txt b.txt c.dat Sub
    names = ""
    f = Dir("")
    Do While f <> ""
        names = names & f & " "
        f = Dir
    Loop
    Print names                                        ' expect: a.txt b.txt c.dat
    Print Dir("Sub", vbDirectory); "["; Dir("Sub"); "]["; Dir("nofolder/*"); "]"   ' expect: Sub[][]
    ' errors are the file errors
    On Error Resume Next
    n = FileLen("none.txt"): Print Err.Number; Err.Description: Err.Clear   ' expect:  53 File not found
    MkDir "Sub": Print Err.Number: Err.Clear                          ' expect:  75
    MkDir "no/such": Print Err.Number: Err.Clear                      ' expect:  76
    RmDir "none": Print Err.Number: Err.Clear                         ' expect:  76
    RmDir "Sub": Print Err.Number: Err.Clear                          ' expect:  75
    Kill "*.none": Print Err.Number: Err.Clear                        ' expect:  53
    Kill "Sub": Print Err.Number: Err.Clear                           ' expect:  53
    FileCopy "none.txt", "x.txt": Print Err.Number: Err.Clear         ' expect:  53
    FileCopy "a.txt", "no/x.txt": Print Err.Number: Err.Clear         ' expect:  76
    n = Dir(): n = Dir(): Print Err.Number: Err.Clear                 ' expect:  5
    n = FileLen(""): Print Err.Number: Err.Clear                      ' expect:  5
    n = FileLen("a*.txt"): Print Err.Number: Err.Clear                ' expect:  52
    On Error GoTo 0
    ' Kill with a pattern, RmDir once empty
    Kill "*.txt"
    Print Dir("*.*")                                   ' expect: c.dat
    Kill "c.dat"
    Kill "Sub/c.dat"
    RmDir "Sub"
    Print "["; Dir("*", vbDirectory + vbHidden); Dir; Dir; "]"   ' expect: [...]
End Sub
