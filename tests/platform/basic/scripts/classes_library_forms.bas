' What libraries written for VBA do with classes: a With block over a member's answer whose
' object ends at End With (its Class_Terminate reports), an event named like a method, a
' qualified Enum member, named arguments, a class named Dictionary with a default member
' that wraps the library's, a field holding a collection, a Type used above its declaration.
Attribute VB_Name = "Main"
Option Explicit

Function Area(ByRef r As Rect) As Long
    Area = r.W * r.H
End Function

Private Type Rect
    W As Long
    H As Long
End Type

Function Tally() As Dictionary
    Set Tally = New Dictionary
    Set Tally.Item("self") = Tally
    Tally.Item("n") = 1
End Function

Sub Main()
    Dim r As Rect
    r.W = 3: r.H = 4
    Print Area(r)                                        ' expect:  12
    Dim s As New Suite
    Dim log As New Listener
    log.Follow s
    With s.Start("first")
        .Check 1 = 1
    End With                                             ' expect: heard first True
    With s.Start("second")
        .Check 1 = 2
        Print "inside"                                   ' expect: inside
    End With                                             ' expect: heard second False
    Print s.Results.Count; s.Results(2); s.Names(1)      ' expect:  2 second:Falsefirst
    Print Outcome.Passed; Outcome.Failed                 ' expect:  1  2
    Dim d As New Dictionary
    d.CompareMode = TextCompare
    d("A") = 1
    d("a") = d("A") + 1
    Print d.Count; d("A"); d.Item("a")                   ' expect:  1  2  2
    Dim t As Dictionary
    Set t = Tally()
    Print t("n"); t("self") Is t                         ' expect:  1 True
    Dim late As Object, held As New Collection
    Set late = t
    held.Add t
    Print late("n") + 1; held(1)("n")                    ' expect:  2  1
    late("n") = 9
    Print t("n")                                         ' expect:  9
    Set late("o") = held
    Set t("p") = held
    Print t("o") Is held; late("p") Is held              ' expect: TrueTrue
    On Error Resume Next
    Err.Raise vbObjectError + 7, Description:="own error"
    Print Err.Number - vbObjectError; Err.Description    ' expect:  7 own error
    On Error GoTo 0
    Dim kind As VbVarType
    kind = VarType(CDec(1))
    Print kind = vbDecimal                               ' expect: True
    Dim outer As New VBA.Collection
    outer.Add New Collection
    outer(1).Add "x"
    Print outer(1)(1)                                    ' expect: x
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Suite"
Public Event Done(ByVal Name As String, ByVal Passed As Boolean)
Public Results As New Collection
Private mNames As New Collection

Public Enum Outcome
    Passed = 1
    Failed = 2
End Enum

Public Function Start(ByVal Name As String) As Check
    Set Start = New Check
    Start.Name = Name
    Set Start.Owner = Me
End Function

Public Property Get Names() As Collection
    Set Names = mNames
End Property

Public Sub Done(ByVal Name As String, ByVal Passed As Boolean)
    Results.Add Name & ":" & Passed
    mNames.Add Name
    RaiseEvent Done(Name, Passed)
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Check"
Public Name As String
Public Owner As Suite
Private mPassed As Boolean
Private mChecked As Boolean

Public Sub Check(Optional ByVal Passed As Boolean = True, Optional ByVal Name As String)
    mPassed = Passed
    mChecked = True
End Sub

Private Sub Class_Terminate()
    Owner.Done Name:=Name, Passed:=mPassed And mChecked
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Listener"
Private WithEvents mSuite As Suite

Public Sub Follow(ByVal s As Suite)
    Set mSuite = s
End Sub

Private Sub mSuite_Done(ByVal Name As String, ByVal Passed As Boolean)
    Print "heard "; Name; " "; Passed
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Dictionary"
Private mItems As Object

Public Enum CompareMethod
    BinaryCompare = VBA.vbBinaryCompare
    TextCompare = VBA.vbTextCompare
End Enum

Public Property Get CompareMode() As CompareMethod
    CompareMode = mItems.CompareMode
End Property

Public Property Let CompareMode(Value As CompareMethod)
    mItems.CompareMode = Value
End Property

Public Property Get Count() As Long
    Count = mItems.Count
End Property

Public Property Get Item(Key As Variant) As Variant
Attribute Item.VB_UserMemId = 0
    If IsObject(mItems(Key)) Then
        Set Item = mItems(Key)
    Else
        Item = mItems(Key)
    End If
End Property

Public Property Let Item(Key As Variant, Value As Variant)
    mItems(Key) = Value
End Property

Public Property Set Item(Key As Variant, Value As Variant)
    Set mItems(Key) = Value
End Property

Private Sub Class_Initialize()
    Set mItems = CreateObject("Scripting.Dictionary")
End Sub
