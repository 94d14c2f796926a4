' Dialog blocks: templates, Dim d As Name, fields, Dialog d and Dialog(d)
Begin Dialog Shared 200, 100, "Module level"
    OKButton 10, 80, 40, 14
End Dialog

Sub Main
    Dim colors$(2), answer As Integer
    colors$(0) = "red": colors$(1) = "green": colors$(2) = "blue"
    Begin Dialog Ask 10, 20, 220, 120, "Details"
        Text 8, 8, 60, 10, "Name:"
        TextBox 70, 6, 120, 12, .Name
        TextBox 70, 22, 120, 40, .Notes, 1
        CheckBox 8, 66, 80, 10, "Remember", .Keep
        OptionGroup .Size
            OptionButton 8, 80, 40, 10, "Small"
            OptionButton 50, 80, 40, 10, "Large"
        DropListBox 100, 66, 80, 40, colors$(), .Color
        GroupBox 4, 2, 210, 76, "Person"
        Picture 190, 80, 20, 20, "logo.bmp", 0
        OKButton 120, 100, 40, 14
        CancelButton 170, 100, 40, 14
    End Dialog
    Dim d As Ask
    d.Name = "Ann"
    d.Color = 2
    answer = Dialog(d)                    ' expect: [dialog Details] Name=Ann Notes= Keep=0 Size=0 Color=2/3:blue
    Print answer; d.Name; d.Keep; d.Size; d.Color   ' expect: -1 typed 1  1  1

    Begin Dialog Choose 100, 50, "Pick #2"
        PushButton 5, 5, 40, 14, "One"
        PushButton 50, 5, 40, 14, "Two"
        ComboBox 5, 25, 80, 40, colors$(), .Pick
    End Dialog
    Dim c As Choose
    Print Dialog(c)                       ' expect: [dialog Pick #2] Pick=/3:blue
                                          ' expect:  2
    Begin Dialog Quit 100, 50, "Stop #0"
        TextBox 5, 5, 80, 12, .Reply
        CancelButton 5, 25, 40, 14
    End Dialog
    Dim q As Quit
    q.Reply = "kept"
    Dialog q                              ' expect: [dialog Stop #0] Reply=kept
    Print q.Reply                         ' expect: kept
    Dim m As Shared
    Dialog m                              ' expect: [dialog Module level]
End Sub
