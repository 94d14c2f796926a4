' Shared routines for examples/include.bas.
Sub Greet(who As String)
    Print "Hello, " & who & ", from an included file"
End Sub

Function Square(n As Integer) As Integer
    Square = n * n
End Function
