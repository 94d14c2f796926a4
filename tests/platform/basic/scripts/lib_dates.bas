' Dates and times: Date values (serials: days since 1899-12-30 with the time as the
' fraction), their literals and text forms, their parts, arithmetic by intervals, and
' reading dates from text.
Sub Main()
    Dim d As Double
    d = DateSerial(2024, 1, 15) + TimeSerial(14, 5, 9)
    Print CLng(DateSerial(2000, 1, 1)); CDbl(DateSerial(1899, 12, 30)); CDbl(TimeSerial(12, 0, 0))   ' expect:  36526  0  0.5
    Print Format(DateSerial(2024, 2, 30), "yyyy-mm-dd"); " "; Format(DateSerial(2024, 13, 1), "yyyy-mm-dd")  ' expect: 2024-03-01 2025-01-01
    Print Format(DateSerial(2024, 0, 1), "yyyy-mm-dd"); " "; Format(DateSerial(2024, 3, 0), "yyyy-mm-dd")   ' expect: 2023-12-01 2024-02-29
    Print Year(DateSerial(24, 1, 1)); Year(DateSerial(99, 1, 1)); Year(DateSerial(100, 1, 1))            ' expect:  2024  1999  100
    Print Format(TimeSerial(0, 90, 0), "h:nn"); " "; Format(TimeSerial(25, 0, 0), "d h")                  ' expect: 1:30 31 1
    Print Year(d); Month(d); Day(d); Hour(d); Minute(d); Second(d)     ' expect:  2024  1  15  14  5  9
    Print Weekday(d); Weekday(d, vbMonday); Weekday(DateSerial(2024, 1, 14))   ' expect:  2  1  1
    Print Hour("14:30"); Month("2024-07-04")                           ' expect:  14  7
    Print Format(-1.25, "yyyy-mm-dd hh:nn")                            ' expect: 1899-12-29 06:00
    ' text to dates
    Print CDate("2024-01-15") = DateSerial(2024, 1, 15); CDate("1/15/2024 2:05:09 PM") = d   ' expect: TrueTrue
    Print CDate("January 15, 2024") = CDate("15 Jan 2024"); Format(CDate("14:05"), "hh:nn")  ' expect: True14:05
    Print Format(CDate("12/31/99"), "yyyy"); " "; Format(CDate("Monday, March 4, 2024"), "d mmm")   ' expect: 1999 4 Mar
    Print DateValue("1/15/2024 14:05") = DateSerial(2024, 1, 15); Format(TimeValue("2:05:09 PM"), "hh:nn:ss")  ' expect: True14:05:09
    Print IsDate("2024-01-15"); IsDate("hello"); IsDate("2/30/2024"); IsDate(5)   ' expect: TrueFalseFalseFalse
    ' intervals
    Print Format(DateAdd("m", 1, DateSerial(2024, 1, 31)), "yyyy-mm-dd"); " "; Format(DateAdd("yyyy", 1, DateSerial(2024, 2, 29)), "yyyy-mm-dd")  ' expect: 2024-02-29 2025-02-28
    Print Format(DateAdd("d", -1, DateSerial(2024, 3, 1)), "yyyy-mm-dd"); " "; Format(DateAdd("ww", 2, d), "yyyy-mm-dd")  ' expect: 2024-02-29 2024-01-29
    Print Format(DateAdd("h", 12, d), "yyyy-mm-dd hh:nn:ss"); " "; Format(DateAdd("n", 55, d), "hh:nn:ss")  ' expect: 2024-01-16 02:05:09 15:00:09
    Print Format(DateAdd("s", 51, d), "hh:nn:ss"); " "; Format(DateAdd("q", 1, d), "yyyy-mm-dd"); " "; Format(DateAdd("m", -2, "2024-01-15"), "yyyy-mm-dd")  ' expect: 14:06:00 2024-04-15 2023-11-15
    Print DateDiff("d", DateSerial(2024, 1, 1), DateSerial(2024, 12, 31)); DateDiff("d", DateSerial(2024, 1, 2), DateSerial(2024, 1, 1))  ' expect:  365 -1
    Print DateDiff("m", DateSerial(2024, 1, 31), DateSerial(2024, 2, 1)); DateDiff("yyyy", DateSerial(2023, 12, 31), DateSerial(2024, 1, 1))  ' expect:  1  1
    Print DateDiff("h", TimeSerial(1, 59, 0), TimeSerial(2, 0, 0)); DateDiff("n", TimeSerial(1, 59, 59), TimeSerial(2, 0, 0)); DateDiff("s", d, DateAdd("s", 100, d))  ' expect:  1  1  100
    Print DateDiff("w", DateSerial(2024, 1, 1), DateSerial(2024, 1, 15)); DateDiff("ww", DateSerial(2024, 1, 6), DateSerial(2024, 1, 7)); DateDiff("q", DateSerial(2023, 12, 1), DateSerial(2024, 4, 1))  ' expect:  2  1  2
    Print DatePart("q", d); DatePart("y", d); DatePart("ww", d); DatePart("w", d); DatePart("yyyy", d)   ' expect:  1  15  3  2  2024
    Print MonthName(2); " "; MonthName(2, True); " "; WeekdayName(1); " "; WeekdayName(1, True, vbMonday)  ' expect: February Feb Sunday Mon
    ' the Date type: literals, the short text form, arithmetic, comparisons, conversions
    Dim t As Date, w As Date, u
    t = #12/21/2026 10:30:00 AM#
    Print t; "|"; #12/21/2026#; "|"; #10:30:00 PM#; "|"; #2026-12-21 10:30#   ' expect: 12/21/2026 10:30:00 AM|12/21/2026|10:30:00 PM|12/21/2026 10:30:00 AM
    Print VarType(t); TypeName(t); " "; TypeName(Now); TypeName(Date); TypeName(Time); TypeName(DateSerial(1, 1, 1))   ' expect:  7 Date DateDateDateDate
    Print TypeName(TimeSerial(1, 0, 0)); TypeName(CDate("1/1/2000")); TypeName(DateValue(t)); TypeName(TimeValue(t)); TypeName(DateAdd("d", 1, t))   ' expect: DateDateDateDateDate
    Print CStr(DateSerial(1899, 12, 30)); "|"; CStr(TimeSerial(12, 0, 0)); "|"; CStr(#1/1/2000 12:00:00 AM#); "|"; "at " & #2:05:09 PM#   ' expect: 12:00:00 AM|12:00:00 PM|1/1/2000|at 2:05:09 PM
    Print DateValue(t); "|"; TimeValue(t); "|"; Str(#1/2/2000#); "|"; CDate(-1.25)   ' expect: 12/21/2026|10:30:00 AM|1/2/2000|12/29/1899 6:00:00 AM
    Print t + 1; "|"; t - 1.5; "|"; TypeName(t - 1); TypeName(1 + t); TypeName(t * 1)   ' expect: 12/22/2026 10:30:00 AM|12/19/2026 10:30:00 PM|DateDateDouble
    Print t - #12/20/2026#; TypeName(t - #12/20/2026#); CDbl(#1/1/2000#); CLng(#1/1/2000 6:00 PM#)   ' expect:  1.4375 Double 36526  36527
    Print t > #12/21/2026#, t = "12/21/2026 10:30 AM", #1/1/2000# < 36527   ' expect: True          True          True
    u = #1/1/2000#: u = u + 31: Print u; " "; IsDate(u); IsNumeric(u); IsDate(CDbl(u))   ' expect: 2/1/2000 TrueFalseFalse
    w = "2026-12-21": Print w; Year(w); Month(#3/4/2025#); Weekday(#12/21/2026#)   ' expect: 12/21/2026 2026  3  2
    w = 36526.5: Print w; " "; CBool(w); CInt(#1/2/1900#)   ' expect: 1/1/2000 12:00:00 PM True 3
    For w = #2/27/2024# To #3/1/2024#: Print Day(w);: Next: Print   ' expect:  27  28  29  1
    Print Format(t, "yyyy-mm-dd hh:nn"); " "; Format(t); " "; Format(#1/1/2000#, "0.0"); " "; Format(t, "General Number")   ' expect: 2026-12-21 10:30 12/21/2026 10:30:00 AM 36526.0 46377.4375
    Print Int(t); "|"; Fix(#12/31/1899 6:00 PM#); "|"; TypeName(Int(t)); TypeName(Abs(t))   ' expect: 12/21/2026|12/31/1899|DateDouble
    Const Launch = #7/16/1969 1:32 PM#
    Print Launch; DateDiff("yyyy", Launch, t); DateDiff("d", #12/20/2026 11:00 PM#, t)   ' expect: 7/16/1969 1:32:00 PM 57  1
    Select Case t
        Case #1/1/2026# To #12/31/2026 11:59 PM#: Print "this year"   ' expect: this year
    End Select
    Print Date$ = Format(Date, "mm-dd-yyyy"); Len(Time$); Mid(Time$, 3, 1) & Mid(Time$, 6, 1); TypeName(Date$)   ' expect: True 8 ::String
    ' the clock
    Print Int(Now) = Date; Time < 1; Timer >= 0 And Timer < 86400; Abs(Now - (Date + Time)) < 0.001   ' expect: TrueTrueTrueTrue
    ' bad arguments
    On Error Resume Next
    Dim r
    r = CDate("garbage"): Print Err.Number: Err.Clear                   ' expect:  13
    r = DateAdd("x", 1, d): Print Err.Number: Err.Clear                 ' expect:  5
    r = DateSerial(10000, 1, 1): Print Err.Number: Err.Clear            ' expect:  5
    r = MonthName(13): Print Err.Number: Err.Clear                      ' expect:  5
    r = Weekday(d, 8): Print Err.Number: Err.Clear                      ' expect:  5
    r = Year("soon"): Print Err.Number: Err.Clear                       ' expect:  13
    r = DateDiff("d", d, "x"): Print Err.Number: Err.Clear              ' expect:  13
    w = 1E+7: Print Err.Number: Err.Clear                               ' expect:  6
    w = "soon": Print Err.Number: Err.Clear                             ' expect:  13
    r = t + 1E+7: Print Err.Number: Err.Clear                           ' expect:  6
    r = t = "soon": Print Err.Number: Err.Clear                         ' expect:  13
    On Error GoTo 0
    w = Null                                                            ' expect error: Invalid use of Null
End Sub
