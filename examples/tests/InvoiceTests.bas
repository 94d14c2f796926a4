Attribute VB_Name = "InvoiceTests"
' The tests of Invoice.bas: rows, an expected error, fakes of MsgBox and two host functions
Option Explicit
'@TestModule

'@TestMethod("Totals")
'@TestCase(100, 0.2, 120)
'@TestCase(19.99, 0.07, 21.39)
'@TestCase(0, 0.2, 0)
Public Sub TotalAddsTax(ByVal net As Double, ByVal rate As Double, ByVal expected As Double)
    Assert.AreEqual expected, Invoice.Total(net, rate)
End Sub

'@TestMethod("Totals")
'@ExpectedError(11)
Public Sub ShareOfNoPartsIsAnError()
    Invoice.Share 10, 0
End Sub

'@TestMethod("Host")
Public Sub SendsToTheDesignTheHostNames()
    Fakes.Host("RunProcess").Returns "DesignName=Board.ddb"
    Fakes.Host("ShowInfo").Returns
    Fakes.MsgBox.Returns vbYes
    Assert.AreEqual "Board.ddb", Invoice.SendTo()
    Fakes.MsgBox.Verify Times:=1
    Assert.AreEqual "Send the invoice to Board.ddb?", Fakes.MsgBox.Text
    Assert.AreEqual "Client:GetDesignName", Fakes.Host("RunProcess").Argument(1)
    Fakes.Host("ShowInfo").Verify Times:=1
End Sub

'@TestMethod("Host")
Public Sub SendsNothingWhenTheUserSaysNo()
    Fakes.Host("RunProcess").Returns "DesignName=Board.ddb"
    Fakes.MsgBox.Returns vbNo
    Assert.AreEqual "", Invoice.SendTo()
    Fakes.Host("ShowInfo").Verify Times:=0
End Sub
