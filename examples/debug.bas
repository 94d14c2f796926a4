' $SUMMARY: Adds up squares in a loop through a function: a script to step through with macrohost debug
'
'   macrohost debug examples/debug.bas --commands examples/debug.txt
'
' Watch total grow, step into Square, and let Go stop at a breakpoint in the loop.
Function Square(x As Long) As Long
    Square = x * x
End Function

Sub Main
    Dim total As Long
    Dim count As Long
    total = 0
    For count = 1 To 5
        total = total + Square(count)
    Next count
    Print "The squares of 1 to 5 add up to"; total
End Sub
