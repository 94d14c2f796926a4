' Text: Format, dates, Like, the Mid statement, LSet/RSet and the string library
Option Compare Text
'? Format(x, "0.00")
'? Len(s) * 2
'? UCase$(Mid$(s, 2, 3))
Sub Main
    Dim s As String, x As Double, d, i As Integer, parts
    s = "Hello, World"
    Mid(s, 1, 5) = "JELLO!!"
    Mid(s, 8) = "w"
    Print s; s Like "j*w?rld"; "a1" Like "[!0-9]#"
    LSet s = "left"
    RSet s = "right"
    x = 1234567.891
    Print Format(x, "#,##0.00;(#,##0.00);zero"); Format(-x, "0.00E+00"); Format(0.5, "0%")
    Print Format("abc", "@@@@@!"); Format("abc", "<&&&&"); Format(x, "Currency"); Format(Null, "0;0;0;null")
    d = DateSerial(2024, 2, 29) + TimeSerial(13, 5, 9)
    Print Format(d, "dddd, mmmm d, yyyy hh:nn:ss AM/PM"); Format(d, "ww q y"); Format(d, "General Date")
    Print Year(d); Month(d); Day(d); Weekday(d, vbMonday); DateAdd("m", 1, d); DateDiff("ww", d, d + 40, vbSunday)
    Print DatePart("q", d); MonthName(2, True); WeekdayName(3); CDate("March 4, 2024 2:05 PM"); IsDate("31/31/2024")
    Print DateValue("2024-01-15"); TimeValue("12 AM"); FormatDateTime(d, vbLongDate); FormatNumber(-x, 1, -1, -1, -1)
    parts = Split("a,b,,c", ",")
    Print Join(parts, "|"); UBound(parts); Join(Filter(parts, "b", False), "+")
    Print Replace("aaa", "a", "bb", 2, 1); InStrRev("abcabc", "b", -1); StrConv("hello world", vbProperCase)
    Print StrComp("a", "B"); StrReverse("abc"); Hex(-1); Oct(8); Val("&H10"); Str(-3); ChrW(8364); AscW(Chr(128))
    For i = 1 To 3
        s = s & String(i, "x") & Space(i)
    Next
    Print Trim(s); Left$(s, 2); Right(s, 2); InStr(2, s, "x")
    On Error Resume Next
    Print "x" Like "[a-"; Err.Number
End Sub
