' strbuild: lines of a parts report built field by field with &, Format and CStr, joined,
' then split and read back with Split, InStr, Mid$, Replace and Val
Sub Main
    Dim lines() As String, fields() As String, line As String, text As String
    Dim i As Long, f As Long, n As Long, p As Long, total As Double, count As Long
    n = 30000
    ReDim lines(0 To n - 1)
    For i = 0 To n - 1
        line = "R" & CStr(i)
        For f = 1 To 4
            line = line & ";" & Format((i Mod 400) / 4 + f, "0.00")
        Next f
        line = line & ";" & CStr(i Mod 13) & ";pcs"
        lines(i) = line
    Next i
    text = Join(lines, "|")
    text = Replace(text, ";pcs", ";ea")
    For Each line In Split(text, "|")
        fields = Split(line, ";")
        total = total + Val(fields(2)) + Val(fields(5))
        p = InStr(line, ";ea")
        If p > 0 Then count = count + Len(Mid$(line, 2, p - 2))
        If InStr(fields(3), ".50") > 0 Then count = count + 1
    Next line
    Print Int(total) + count
End Sub
