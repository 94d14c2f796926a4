' Dialog blocks: every control, records of fields, Dialog as statement and function
Begin Dialog Outer 200, 100, "Module"
    OKButton 10, 80, 40, 14
    CancelButton 60, 80, 40, 14
End Dialog
'? d.Name
'? d.Color + d.Size
Sub Main
    Dim colors$(), answer As Integer, k As Integer
    ReDim colors$(2)
    colors$(0) = "red": colors$(1) = "green": colors$(2) = "blue"
    Begin Dialog Ask 10, 20, 220, 120, "Details", .DlgFunc
        Text 8, 8, 60, 10, "Name:", .Label
        TextBox 70, 6, 120, 12, .Name
        TextBox 70, 22, 120, 40, .Notes, 1
        CheckBox 8, 66, 80, 10, "Remember", .Keep
        OptionGroup .Size
            OptionButton 8, 80, 40, 10, "Small"
            OptionButton 50, 80, 40, 10, "Large"
        ListBox 100, 30, 80, 30, colors$(), .Pick
        DropListBox 100, 66, 80, 40, colors$(), .Color
        ComboBox 100, 90, 80, 40, colors$(), .Other
        GroupBox 4, 2, 210, 76, "Person"
        Picture 190, 80, 20, 20, "logo.bmp", 0
        PushButton 10, 100, 40, 14, "More"
        OKButton 120, 100, 40, 14
        CancelButton 170, 100, 40, 14
    End Dialog
    Dim d As Ask
    d.Name = "Ann"
    d.Color = 2
    d.Pick = 5
    answer = Dialog(d)
    Print answer; d.Name; d.Notes; d.Keep; d.Size; d.Pick; d.Color; d.Other
    ReDim colors$(0)
    Dialog d
    Dim m As Outer
    k = Dialog(m)
    Print k
End Sub
