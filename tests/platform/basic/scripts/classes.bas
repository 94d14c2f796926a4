' Class modules as VBA exports them: fields, methods, Property Get/Let/Set, Me, New and
' As New, Class_Initialize and Class_Terminate at the last release, Friend, TypeName and
' TypeOf, objects in collections, dictionaries and record fields, the default instance,
' Implements, events and Enums of a class.
Attribute VB_Name = "Main"
Type Slot
    Item As Counter
    Label As String
End Type

Sub Show(ByVal s As IShape)
    Print s.Name; s.Area
End Sub

Sub Main()
    Dim c As Counter
    Print c Is Nothing                                   ' expect: True
    Set c = New Counter                                  ' expect: init
    c.Add
    c.Add 5
    c.Add n:=10
    Print c.Count; c.Label                               ' expect:  16 fresh
    c.Label = "abc"
    Print c.Label; TypeName(c); TypeOf c Is Counter; TypeOf c Is Collection   ' expect: abcCounterTrueFalse
    Print c.Twice(4); c.Total                            ' expect:  24  16
    c.Tag = "public field"
    Print c.Tag                                          ' expect: public field
    Dim d As New Counter
    d.Add 2                                              ' expect: init
    Set d = Nothing                                      ' expect: end 2
    Print "after"                                        ' expect: after
    Dim col As New Collection, dict As New Dictionary
    col.Add c
    Set dict("k") = c
    Print col(1).Count; dict("k").Label; col(1) Is c     ' expect:  16 abcTrue
    Dim s As Slot
    Set s.Item = c
    Print s.Item.Count                                   ' expect:  16
    Dim p As Counter
    Set p = c.Make(3)                                    ' expect: init
    Print p.Count; p.Parent Is c                         ' expect:  3 True
    Set p.Parent = Nothing
    Print p.Parent Is Nothing                            ' expect: True
    Set p = Nothing                                      ' expect: end 3
    Print Registry.Seen; Registry.Seen                   ' expect:  1  2
    Dim sq As New Square, circle As New Circle
    sq.Side = 3
    Show sq                                              ' expect: square 9
    Show circle                                          ' expect: circle 3
    Print TypeOf sq Is IShape; TypeOf sq Is Circle       ' expect: TrueFalse
    Dim w As New Watcher
    w.Follow c
    c.Add 4                                              ' expect: watched 20
    c.Add 1                                              ' expect: watched 21
    Print Fast; Slow                                     ' expect:  2  1
    Dim bag As New Bag, item
    bag.Add "p": bag.Add "q"
    For Each item In bag
        Print item;
    Next
    Print                                                ' expect: pq
    Set col = Nothing
    Set dict = Nothing
    Set s.Item = Nothing
    Set w = Nothing
    Set c = Nothing                                      ' expect: end 21
    Print "done"                                         ' expect: done
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Counter"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = False
Option Explicit
Public Enum Counter_Mode
    Slow = 1
    Fast = 2
End Enum
Public Event Changed(ByVal total As Long)
Private mCount As Long
Private mLabel As String
Private mParent As Counter
Public Tag As Variant

Private Sub Class_Initialize()
    mLabel = "fresh"
    Print "init"
End Sub

Private Sub Class_Terminate()
    Print "end"; mCount
End Sub

Public Property Get Count() As Long
Attribute Count.VB_UserMemId = 0
    Count = mCount
End Property

Public Property Get Label() As String
    Label = mLabel
End Property

Public Property Let Label(ByVal v As String)
    If v = "" Then Exit Property
    mLabel = v
End Property

Public Property Get Parent() As Counter
    Set Parent = mParent
End Property

Public Property Set Parent(ByVal v As Counter)
    Set mParent = v
End Property

Public Sub Add(Optional ByVal n As Long = 1)
    mCount = mCount + n
    If mCount > 16 Then RaiseEvent Changed(mCount)
End Sub

Public Function Twice(ByVal x As Long) As Long
    Twice = Helper(x) + Me.Count
End Function

Friend Function Total() As Long
    Total = mCount
End Function

Public Function Make(ByVal n As Long) As Counter
    Dim made As New Counter
    made.Add n
    Set made.Parent = Me
    Set Make = made
End Function

Private Function Helper(ByVal x As Long) As Long
    Helper = 2 * x
End Function
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Registry"
Attribute VB_PredeclaredId = True
Private mSeen As Long

Public Function Seen() As Long
    mSeen = mSeen + 1
    Seen = mSeen
End Function
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "IShape"
Public Function Area() As Double
End Function

Public Property Get Name() As String
End Property
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Square"
Implements IShape
Public Side As Double

Private Function IShape_Area() As Double
    IShape_Area = Side * Side
End Function

Private Property Get IShape_Name() As String
    IShape_Name = "square"
End Property
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Circle"
Implements IShape

Private Function IShape_Area() As Double
    IShape_Area = 3
End Function

Private Property Get IShape_Name() As String
    IShape_Name = "circle"
End Property
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Watcher"
Private WithEvents mSource As Counter

Public Sub Follow(ByVal c As Counter)
    Set mSource = c
End Sub

Private Sub mSource_Changed(ByVal total As Long)
    Print "watched"; total
End Sub
VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Bag"
Private mItems As New Collection

Public Sub Add(ByVal v)
    mItems.Add v
End Sub

Public Function NewEnum() As IUnknown
Attribute NewEnum.VB_UserMemId = -4
Attribute NewEnum.VB_MemberFlags = "40"
    Set NewEnum = mItems.[_NewEnum]
End Function
