Attribute VB_Name = "App"
' A project of three modules run by clientbasic App.bas Tools.bas Texts.bas: Main here,
' a Private helper of the same name in two modules, a Public variable of a later module,
' module-qualified calls and a module without a header (named after its file).
Option Explicit
Private Calls As Long

Private Sub Helper()
    Calls = Calls + 1
End Sub

Sub Main()
    Helper
    Tools.Helper2
    Print "calls"; Calls; Tools.Twice(4); Twice(5); " "; Texts.Quoted(Greeting)
End Sub
