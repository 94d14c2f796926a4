Attribute VB_Name = "Broken"
Option Explicit

Sub Fails()
    undeclared = 1
End Sub
