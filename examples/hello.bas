' $SUMMARY: Prints a greeting and a sum: the first script to run
Sub Main
    Print "Hello from the macro server"
    Print "1 + 2 ="; 1 + 2
End Sub
