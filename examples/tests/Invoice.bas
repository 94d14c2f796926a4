Attribute VB_Name = "Invoice"
' The module under test of examples/tests: an invoice's totals, and sending it to the design the host names
Option Explicit

Public Function Total(ByVal net As Double, ByVal taxRate As Double) As Double
    Total = Round(net * (1 + taxRate), 2)
End Function

' An amount split into equal parts; no parts is error 11, Division by zero.
Public Function Share(ByVal amount As Double, ByVal parts As Integer) As Double
    Share = amount / parts
End Function

' Asks the host for its design, asks the user, and tells where the invoice went.
Public Function SendTo() As String
    Dim design As String
    ResetParameters
    RunProcess "Client:GetDesignName"
    GetStringParameter "DesignName", design
    If MsgBox("Send the invoice to " & design & "?", vbYesNo, "Invoice") = vbYes Then
        ShowInfo "Sent to " & design
        SendTo = design
    End If
End Function
