Attribute VB_Name = "CondDemo"
' Conditional compilation: the compiler constants of the build, #Const, expressions of
' constants, nesting; branches not taken are never compiled.
Option Explicit
#Const Level = 2
#Const Verbose = Level > 1 And Not False
#Const Label = "v" & Level

#If Mac Then
    Private Declare Function mach_absolute_time Lib "/usr/lib/libc.dylib" () As LongLong
    This line is no Basic at all ((
#ElseIf VBA7 Then
    Private Const Platform As String = "VBA7"
#Else
    Private Const Platform As String = "old"
#End If

Function Twice(ByVal n As Long) As Long
Attribute Twice.VB_Description = "Doubles a number"
    Twice = 2 * n
End Function

Sub Main()
    Print Platform ' expect: VBA7
#If Verbose Then
    Print "verbose" ' expect: verbose
#End If
#If Level = 1 Then
    Print "one"
#ElseIf Level = 2 Then
    Print "two" ' expect: two
  #If Label = "v2" Then
    Print "label" ' expect: label
  #Else
    Print "no label"
  #End If
#ElseIf Level = 2 Then
    Print "second match"
#Else
    Print "other"
#End If
#If Undefined Then
    Print "undefined is true"
#Else
    Print "undefined is Empty" ' expect: undefined is Empty
#End If
#If Win16 Or Mac Then
    Print "old system"
#Else
    Print "no old system" ' expect: no old system
#End If
#If VBA6 And VBA7 And (2 ^ 3 = 8) And -Level = -2 Then
    Print Twice(21) ' expect:  42
#End If
#If False Then
  #If Mac Then
    junk ))
  #Else
    more junk
  #End If
#End If
End Sub
