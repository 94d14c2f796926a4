' Errors in dialog blocks name their line
Sub Main
    Begin Dialog One 100, "Title"         ' expect compile error: Expected: [x, y,] width, height, "title"
        Text 1, 2, 3, 4, "x"
        Slider 1, 2, 3, 4                 ' expect compile error: Expected: dialog control (Text, TextBox, CheckBox, OKButton ...)
        OptionButton 1, 2, 3, 4, "x"      ' expect compile error: OptionButton without OptionGroup
        TextBox 1, 2, 3, 4, "x"           ' expect compile error: Expected: .
    End Dialog
    Begin Dialog Two 100, 50, "T"
        TextBox 1, 2, 3, 4, .A
        CheckBox 1, 2, 3, 4, "x", .a      ' expect compile error: Duplicate declaration in current scope: a
    End Dialog
    Begin Dialog Four 100, 50, "T"
        ListBox 1, 2, 3, 4, nothing(), .L ' expect compile error: Variable not defined: nothing
    End Dialog
    Dim n As Integer
    Dialog n                              ' expect compile error: Expected: dialog variable
    Begin Dialog Three 100, 50, "T"
End Sub                                   ' expect compile error: Expected: End Dialog (to close 'Begin Dialog' at line 18)
