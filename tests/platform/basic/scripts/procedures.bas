' Subs and Functions: ByRef, ByVal, Optional, recursion, Exit, Call
Dim counter As Long
Const Greeting = "hello"

Function Fact(n As Long) As Double
    If n <= 1 Then
        Fact = 1
        Exit Function
    End If
    Fact = n * Fact(n - 1)
End Function

Sub Bump(x As Long)
    x = x + 1
End Sub

Sub NoBump(ByVal x As Long)
    x = x + 1
End Sub

Function Greet(Optional name As String = "world", Optional punct) As String
    If IsMissing(punct) Then punct = "!"
    Greet = Greeting & ", " & name & punct
End Function

Sub Count()
    counter = counter + 1
    If counter > 2 Then Exit Sub
    Count
End Sub

Function Twice(ByVal s As String) As String
    Twice = s & s
End Function

Sub Swap(a, b)
    Dim t
    t = a: a = b: b = t
End Sub

Sub SetElem(v As Integer)
    v = 99
End Sub

Function NextId() As Long
    Static id As Long
    id = id + 1
    NextId = id
End Function

' Each level hands its own locals down by reference and writes the caller's after the
' deeper calls return: deep enough that the stack grows several times under them.
Sub Chain(ByVal n As Long, mark As Long, text As String)
    Dim mine As Long, word As String
    If n > 0 Then Chain n - 1, mine, word
    mark = mine + 1
    text = word & "x"
End Sub

Sub Main
    Dim v As Long, w As Long
    Print Fact(10)              ' expect:  3628800
    v = 1
    Bump v
    Print v                     ' expect:  2
    Call Bump(v)
    Print v                     ' expect:  3
    Bump (v)
    Print v                     ' expect:  3
    NoBump v
    Print v                     ' expect:  3
    Print Greet()               ' expect: hello, world!
    Print Greet("you", "?")     ' expect: hello, you?
    Print Greet(, ".")          ' expect: hello, world.
    Count
    Print counter               ' expect:  3
    Print Twice("ab")           ' expect: abab
    Dim p, q
    p = "left": q = 2
    Swap p, q
    Print p; q                  ' expect:  2 left
    Dim arr(3) As Integer
    SetElem arr(2)
    Print arr(2)                ' expect:  99
    w = v + 1
    Bump w + 0
    Print w                     ' expect:  4
    Print NextId(); NextId(); NextId() ' expect:  1  2  3
    Dim mark As Long, text As String
    Chain 3000, mark, text
    Print mark; Len(text); Right$(text, 2) ' expect:  3001  3001 xx
End Sub
