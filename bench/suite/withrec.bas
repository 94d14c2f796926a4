' withrec: a placement macro moving, rotating and checking parts held in records, through
' With blocks over array elements and nested records
Type Placement
    X As Long
    Y As Long
    Angle As Integer
    Layer As Integer
End Type

Type Part
    RefDes As String
    Value As Double
    Pos As Placement
    Locked As Boolean
    Pins As Long
End Type

Sub Main
    Dim parts(1 To 500) As Part, i As Long, rep As Long, sum As Long, spread As Double
    For i = 1 To 500
        With parts(i)
            .RefDes = "U" & i
            .Value = i * 0.5
            .Pins = 2 + i Mod 14
            .Locked = (i Mod 9 = 0)
            With .Pos
                .X = i * 10
                .Y = (i * 37) Mod 1000
                .Layer = 1 + i Mod 2
            End With
        End With
    Next i
    For rep = 1 To 3000
        For i = 1 To 500
            With parts(i)
                If Not .Locked Then
                    With .Pos
                        .X = (.X + 7 * rep) Mod 20000
                        .Y = .Y + .Layer
                        .Angle = (.Angle + 90) Mod 360
                        If .Y > 5000 Then .Y = .Y - 5000
                    End With
                    .Value = .Value + 0.25
                End If
                sum = (sum + .Pos.X + .Pos.Y * .Pins + .Pos.Angle) Mod 1000000
            End With
        Next i
    Next rep
    For i = 1 To 500
        spread = spread + parts(i).Value
    Next i
    Print sum + Int(spread)
End Sub
