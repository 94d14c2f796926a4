' Compile errors of Enum, With, ParamArray, GoSub and friends
Enum Size
    Small
    Small                                   ' expect compile error: Duplicate declaration in current scope: Small
End Enum

Sub Tail(ParamArray a(), b)                 ' expect compile error: Expected: )
End Sub

Sub Typed(ParamArray a() As Long)           ' expect compile error: Expected: Variant
End Sub

Sub Main
    End With                                ' expect compile error: End With without matching block
    GoSub nowhere                           ' expect compile error: Label not defined: nowhere
    On 1 GoSub                              ' expect compile error: Expected: label
    Mid(s, 1) "x"                           ' expect compile error: Expected: =
    With                                    ' expect compile error: Expected: object after With
    Open "f" For Reading As #1              ' expect compile error: Expected: Input, Output, Append, Binary or Random
    Open "f" For Input #1                   ' expect compile error: Expected: As
    Get #1, , 5                             ' expect compile error: Expected: variable
    Line Input #1                           ' expect compile error: Expected: ,
    Print EOF()                             ' expect compile error: Wrong number of arguments: EOF
    Dim w As New Widget                     ' expect compile error: User-defined type not defined: Widget
    Print MsgBox(Colour:=1)                 ' expect compile error: Named argument not found: Colour
    Dim c As New Collection
    c.Add Item:=1, Keys:="k"                ' expect compile error: Named argument not found: Keys
    Set c = New Widget                      ' expect compile error: User-defined type not defined: Widget
End Sub

Sub Open1()
    Dim t
    With t                                  ' expect compile error: Expected: End With (to close 'With' at line 33)
End Sub
