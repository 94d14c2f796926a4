Option Explicit
Type P
  X As Long
End Type
Function F(ByVal a As Long) As Long
  Dim p As P
  p.X = a
  With p
    .X = 2
  End With
  F = Len("ab") + p.X
End Function
