' collections: Collections and Dictionaries as maps (net name to pin count), lists (a
' queue of work items, removed from the front) and sets (the distinct layers and parts)
Sub Main
    Dim nets As Object, seen As Object, queue As New Collection, order As New Collection
    Dim i As Long, rep As Long, key As String, total As Long, item As Variant, k As Variant
    Set nets = CreateObject("Scripting.Dictionary")
    Set seen = CreateObject("Scripting.Dictionary")
    For rep = 1 To 150
        nets.RemoveAll
        For i = 1 To 5000
            key = "N" & ((i * 7 + rep) Mod 613)
            If nets.Exists(key) Then
                nets(key) = nets(key) + 1
            Else
                nets.Add key, 1
            End If
            If Not seen.Exists(i Mod 97) Then seen.Add i Mod 97, True
        Next i
        For i = 1 To 2000
            queue.Add i * rep
            If queue.Count > 50 Then
                total = (total + queue(1)) Mod 1000000
                queue.Remove 1
            End If
        Next i
        For Each k In nets.Keys
            If nets(k) > 8 Then total = total + nets(k)
        Next k
        total = total + nets.Count
    Next rep
    For i = 1 To 3000
        key = "P" & (i Mod 400)
        On Error Resume Next
        order.Add i, key
        If Err.Number = 0 Then total = total + 1
        Err.Clear
        On Error GoTo 0
    Next i
    For Each item In order
        total = (total + item) Mod 1000000
    Next item
    total = total + order("P17") + order.Count + seen.Count
    Print total
End Sub
