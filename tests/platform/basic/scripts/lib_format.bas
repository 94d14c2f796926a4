' Format and its relatives: numeric patterns, text patterns, dates and the named formats.
Sub Main()
    Print Format(1234.567, "0.00"); " "; Format(1234.567, "#,##0.00")  ' expect: 1234.57 1,234.57
    Print Format(0.5, "#.##"); " "; Format(0.5, "0.00%")               ' expect: .5 50.00%
    Print Format(5, "000"); " "; Format(1234, "0000000")               ' expect: 005 0001234
    Print Format(-5, "0;(0)"); " "; Format(0, "0;-0;""zero""")          ' expect: (5) zero
    Print Format(-1234.5, "#,##0.00"); " "; Format(1234.5, "#,##0")     ' expect: -1,234.50 1,235
    Print Format(1234567, "#,##0,"); " "; Format(123456789, "0.00E+00") ' expect: 1,235 1.23E+08
    Print Format(0.000123, "0.00E-00"); " "; Format(1234, "0.0E-0")     ' expect: 1.23E-04 1.2E3
    Print Format(2.5, "0"); " "; Format(0.125, "0.00"); " "; Format(1.005, "0.00")  ' expect: 3 0.13 1.01
    Print Format(-0.4, "0"); " "; Format(1.5, "0.##"); " "; Format(2, "0.##")       ' expect: -0 1.5 2.
    Print Format(5551234567#, "(000) 000-0000")                         ' expect: (555) 123-4567
    Print Format(7, "\#0 ""pcs"""); " "; Format(12.3456, "00.0")        ' expect: #7 pcs 12.3
    Print Format(1234.5, "Currency"); " "; Format(-1234.5, "Currency")  ' expect: $1,234.50 ($1,234.50)
    Print Format(1234.5, "Fixed"); " "; Format(1234.5, "Standard")      ' expect: 1234.50 1,234.50
    Print Format(0.1234, "Percent"); " "; Format(1234.5, "Scientific")  ' expect: 12.34% 1.23E+03
    Print Format(1234.5, "General Number"); " "; Format("12", "Fixed")  ' expect: 1234.5 12.00
    Print Format(0, "Yes/No"); Format(5, "True/False"); Format(1, "On/Off")  ' expect: NoTrueOn
    Print Format(123); Format("text"); "["; Format(Empty); "]"          ' expect: 123text[]
    Print "["; Format("abc", "@@@@@"); "]["; Format("abc", "!@@@@@"); "]"   ' expect: [  abc][abc  ]
    Print Format("abc", ">"); Format("ABC", "<"); " "; Format("12345", "@@@-@@"); " "; Format("abc", "&&&&&")  ' expect: ABCabc 123-45 abc
    Print Format("abc", "0.00")                                         ' expect: abc
    Dim d As Double
    d = DateSerial(2024, 1, 15) + TimeSerial(14, 5, 9)
    Print Format(d, "yyyy-mm-dd hh:nn:ss")                              ' expect: 2024-01-15 14:05:09
    Print Format(d, "dddd, mmmm d, yyyy")                               ' expect: Monday, January 15, 2024
    Print Format(d, "ddd dd-mmm-yy"); " "; Format(d, "m/d/yy")          ' expect: Mon 15-Jan-24 1/15/24
    Print Format(d, "h:mm AM/PM"); " "; Format(d, "hh:mm:ss"); " "; Format(d, "h:mm a/p")  ' expect: 2:05 PM 14:05:09 2:05 p
    Print Format(d, "q"); Format(d, "y"); Format(d, "w"); Format(d, "ww")   ' expect: 11523
    Print Format(d, "Long Date"); " / "; Format(d, "Short Date"); " / "; Format(d, "Medium Date")  ' expect: Monday, January 15, 2024 / 1/15/2024 / 15-Jan-24
    Print Format(d, "Long Time"); " / "; Format(d, "Medium Time"); " / "; Format(d, "Short Time")   ' expect: 2:05:09 PM / 02:05 PM / 14:05
    Print Format(d, "General Date"); " / "; Format(d, "c")              ' expect: 1/15/2024 2:05:09 PM / 1/15/2024 2:05:09 PM
    Print Format("2024-03-01", "mmm yyyy"); " "; Format(0.5, "hh:nn")   ' expect: Mar 2024 12:00
    Print Format(d, "ddddd"); " "; Format(d, "ttttt")                   ' expect: 1/15/2024 2:05:09 PM
    Print FormatNumber(1234.567); " "; FormatNumber(-0.5, 1); " "; FormatNumber(0.5, 2, 0)  ' expect: 1,234.57 -0.5 .50
    Print FormatNumber(-3, 0, , -1); " "; FormatNumber(1234.5, 0, , , 0)    ' expect: (3) 1235
    Print FormatCurrency(-3); " "; FormatCurrency(1234.5); " "; FormatPercent(0.256)   ' expect: ($3.00) $1,234.50 25.60%
    Print FormatDateTime(d, vbShortDate); " / "; FormatDateTime(d, vbLongTime); " / "; FormatDateTime(d)  ' expect: 1/15/2024 / 2:05:09 PM / 1/15/2024 2:05:09 PM
    Print FormatDateTime(d, vbLongDate); " / "; FormatDateTime(d, vbShortTime)   ' expect: Monday, January 15, 2024 / 14:05
    ' bad arguments end in the run-time errors
    On Error Resume Next
    Dim s
    s = Format(1, "0", 9): Print Err.Number: Err.Clear                 ' expect:  5
    s = FormatNumber("x"): Print Err.Number: Err.Clear                  ' expect:  13
    s = FormatDateTime(d, 7): Print Err.Number: Err.Clear               ' expect:  5
    s = FormatNumber(1, -3): Print Err.Number: Err.Clear                ' expect:  5
End Sub
