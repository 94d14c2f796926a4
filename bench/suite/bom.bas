' bom: a bill-of-materials macro: parse part lines, read values with unit suffixes, group
' equal parts in a Dictionary of records and write the report lines
Type BomLine
    Value As String
    Footprint As String
    Qty As Long
    Refs As String
    Ohms As Double
End Type

Function ParseValue(ByVal v As String) As Double
    Dim mult As Double, body As String
    mult = 1
    body = v
    Select Case Right$(v, 1)
        Case "k": mult = 1000: body = Left$(v, Len(v) - 1)
        Case "M": mult = 1000000: body = Left$(v, Len(v) - 1)
        Case "m": mult = 0.001: body = Left$(v, Len(v) - 1)
    End Select
    ParseValue = Val(body) * mult
End Function

Sub Main
    Dim values() As String, fps() As String, lines() As String, fields() As String
    Dim groups As Object, bom() As BomLine, i As Long, rep As Long, n As Long, at As Long
    Dim key As String, report As String, total As Double, check As Long
    values = Split("10k 4.7k 100 1M 22 330 2.2k 47k 1k 68", " ")
    fps = Split("0402 0603 0805 1206", " ")
    ReDim lines(1 To 4000)
    For i = 1 To 4000
        lines(i) = "R" & i & " " & values((i * 7) Mod 10) & " " & fps((i \ 3) Mod 4)
    Next i
    For rep = 1 To 80
        Set groups = CreateObject("Scripting.Dictionary")
        ReDim bom(1 To 64)
        n = 0
        For i = 1 To 4000
            fields = Split(lines(i), " ")
            key = fields(1) & "|" & fields(2)
            If groups.Exists(key) Then
                at = groups(key)
            Else
                n = n + 1
                at = n
                groups.Add key, at
                bom(at).Value = fields(1)
                bom(at).Footprint = fields(2)
                bom(at).Ohms = ParseValue(fields(1))
            End If
            With bom(at)
                .Qty = .Qty + 1
                If .Qty <= 20 Then .Refs = .Refs & fields(0) & ","
            End With
        Next i
        For at = 1 To n
            With bom(at)
                report = .Value & vbTab & .Footprint & vbTab & .Qty & vbTab & .Refs
                total = total + .Ohms * .Qty / 1000
                check = (check + Len(report) * .Qty) Mod 1000000
            End With
        Next at
    Next rep
    Print check + Int(total)
End Sub
