' Primes below 50 with a sieve, then a table of squares: a first look at the language
Option Explicit

Const Limit = 50

Function IsPrime(n As Long) As Boolean
    Dim d As Long
    If n < 2 Then Exit Function
    For d = 2 To Int(Sqr(n))
        If n Mod d = 0 Then Exit Function
    Next d
    IsPrime = True
End Function

Sub Main
    Dim n As Long, found As String
    For n = 1 To Limit
        If IsPrime(n) Then found = found & n & " "
    Next n
    Print "Primes below"; Limit; ":"; " "; Trim(found)
    Dim squares(1 To 5) As Long, i As Integer
    For i = 1 To 5
        squares(i) = i * i
    Next
    For i = 1 To 5
        Print i, squares(i)
    Next
End Sub
