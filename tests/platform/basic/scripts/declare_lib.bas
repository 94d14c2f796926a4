' Declare ... Lib: functions of the system's own libraries (kernel32 and oleaut32 on
' Windows, the C library on Linux), chosen by conditional compilation, one name for both.
Option Explicit
#If Win32 Then
Private Declare PtrSafe Function TextLength Lib "kernel32" Alias "lstrlenA" (ByVal s As String) As Long
Private Declare PtrSafe Function AnyLength Lib "kernel32" Alias "lstrlenA" (ByVal s As Any) As Long
Private Declare PtrSafe Function CopyText Lib "kernel32" Alias "lstrcpyA" (ByVal dst As String, ByVal src As String) As LongPtr
Private Declare PtrSafe Function Power Lib "oleaut32" Alias "VarR8Pow" (ByVal x As Double, ByVal y As Double, ByRef r As Double) As Long
Private Declare PtrSafe Function Rounded Lib "oleaut32" Alias "VarR8Round" (ByVal x As Double, ByVal places As Long, ByRef r As Double) As Long
Private Declare PtrSafe Function Ratio Lib "kernel32" Alias "MulDiv" (ByVal a As Long, ByVal b As Long, ByVal c As Long) As Long
Private Declare PtrSafe Function GetCurrentProcess Lib "kernel32" () As LongPtr
Private Declare PtrSafe Function GetExitCodeProcess Lib "kernel32" (ByVal process As LongPtr, ByRef code As Long) As Long
Private Declare PtrSafe Function FileAttributes Lib "kernel32" Alias "GetFileAttributesA" (ByVal path As String) As Long
Private Declare PtrSafe Function CharUpper Lib "user32" Alias "CharUpperA" (ByRef text As Any) As LongPtr
#Else
Private Declare PtrSafe Function MemSetAny Lib "libc.so.6" Alias "memset" (ByRef dst As Any, ByVal c As Long, ByVal n As LongPtr) As LongPtr
Private Declare PtrSafe Function PathAccess Lib "libc.so.6" Alias "access" (ByVal path As String, ByVal mode As Long) As Long
Private Declare PtrSafe Function TextLength Lib "libc.so.6" Alias "strlen" (ByVal s As String) As Long
Private Declare PtrSafe Function AnyLength Lib "libc.so.6" Alias "strlen" (ByVal s As Any) As Long
Private Declare PtrSafe Function CopyText Lib "libc.so.6" Alias "strcpy" (ByVal dst As String, ByVal src As String) As LongPtr
Private Declare PtrSafe Function Pow Lib "libm.so.6" Alias "pow" (ByVal x As Double, ByVal y As Double) As Double
Private Declare PtrSafe Function Frexp Lib "libm.so.6" Alias "frexp" (ByVal x As Double, ByRef e As Long) As Double
#End If
' Records by reference cross as C structs (array fields inline, each field at its alignment);
' an element of an array of numbers passed by reference is the address of the element.
#If Win32 Then
Private Type FileTime
    Low As Long
    High As Long
End Type
Private Type SystemTime
    Parts(0 To 7) As Integer   ' year, month, day of the week, day, hour, ...
End Type
Private Declare PtrSafe Function FileTimeToSystemTime Lib "kernel32" (ByRef ft As FileTime, ByRef st As SystemTime) As Long
Private Declare PtrSafe Sub FillMemory Lib "kernel32" Alias "RtlFillMemory" (ByRef dst As Byte, ByVal n As LongPtr, ByVal c As Byte)
#Else
Private Type Tm
    Fields(0 To 8) As Long     ' seconds, minutes, hours, day, month - 1, year - 1900, ...
    GmtOff As LongPtr          ' at 40 on 64-bit builds: aligned past the 36 bytes before it
    Zone As LongPtr
End Type
Private Declare PtrSafe Function GmTime Lib "libc.so.6" Alias "gmtime_r" (ByRef t As LongPtr, ByRef result As Tm) As LongPtr
Private Declare PtrSafe Function SetMemory Lib "libc.so.6" Alias "memset" (ByRef dst As Byte, ByVal c As Long, ByVal n As LongPtr) As LongPtr
#End If
' Declarations for a system that is not there compile, and fail only when called.
Private Declare PtrSafe Sub NoSuchLibrary Lib "no_such_library_anywhere" ()
#If Win32 Then
Private Declare PtrSafe Sub NoSuchEntry Lib "kernel32" Alias "NoSuchEntryPoint" ()
#Else
Private Declare PtrSafe Sub NoSuchEntry Lib "libc.so.6" Alias "NoSuchEntryPoint" ()
#End If

#If Not Win32 Then
Function FileAttributes(ByVal path As String) As Long
    FileAttributes = PathAccess(path, 0)
End Function
#End If

' ByVal at the call: the value itself where the declaration takes an address (As Any).
Function ByValOverride() As LongPtr
#If Win32 Then
    ByValOverride = CharUpper(ByVal 97&)     ' a character in the low word: its upper case
#Else
    ByValOverride = MemSetAny(ByVal 65&, 0, 0) ' no bytes set: answers the address given
#End If
End Function

Function PowerOf(ByVal x As Double, ByVal y As Double) As Double
#If Win32 Then
    Dim r As Double
    If Power(x, y, r) = 0 Then PowerOf = r
#Else
    PowerOf = Pow(x, y)
#End If
End Function

Sub Main()
    Dim s As String, buffer As String, n As Long
    s = "hello"
    Print TextLength(s); TextLength("") ' expect:  5  0
    Print AnyLength("four") ' expect:  4
    ' A ByVal String is a buffer the function may write into; the variable sees it.
    buffer = String$(8, "-")
    If CopyText(buffer, "abc") <> 0 Then Print Replace(buffer, Chr$(0), "|") ' expect: abc|----
    Print PowerOf(2, 10); PowerOf(1.5, 2) ' expect:  1024  2.25
    ' Numbers passed by reference: the function stores into them.
    Dim byRefOk As Boolean
#If Win32 Then
    Dim r As Double, code As Long
    byRefOk = Rounded(2.3449, 2, r) = 0 And r = 2.34 And Ratio(1000000, 3000, 7) = 428571429 And _
              GetExitCodeProcess(GetCurrentProcess(), code) <> 0 And code = 259
#Else
    Dim e As Long
    byRefOk = Frexp(48, e) = 0.75 And e = 6
#End If
    Print byRefOk ' expect: True
    ' The system's error code of the last call: 2, no such file, on both systems.
    Print FileAttributes("no such file here"); Err.LastDllError ' expect: -1  2
    Print ByValOverride() ' expect:  65
    ' The first day of 1970 as the system gives it, by a record filled in.
    Dim y As Long, mo As Long, dd As Long
#If Win32 Then
    Dim ft As FileTime, st As SystemTime
    ft.Low = -717324288: ft.High = 27111902    ' 116444736000000000: 1970-01-01 00:00
    If FileTimeToSystemTime(ft, st) <> 0 Then y = st.Parts(0): mo = st.Parts(1): dd = st.Parts(3)
#Else
    Dim t As LongPtr, tm As Tm
    t = 0
    If GmTime(t, tm) <> 0 Then y = tm.Fields(5) + 1900: mo = tm.Fields(4) + 1: dd = tm.Fields(3)
#End If
    Print y; mo; dd ' expect:  1970  1  1
    Dim bytes(1 To 6) As Byte
#If Win32 Then
    FillMemory bytes(2), 4, 65
#Else
    t = SetMemory(bytes(2), 65, 4)
#End If
    Print bytes(1); bytes(2); bytes(5); bytes(6) ' expect:  0  65  65  0
    On Error Resume Next
    NoSuchLibrary
    Print Err.Number; Err.Description ' expect:  53 File not found: no_such_library_anywhere
    Err.Clear
    NoSuchEntry
    Print Err.Number; Left$(Err.Description, 47) ' expect:  453 Can't find DLL entry point NoSuchEntryPoint in
    Err.Clear
    Dim nothingYet
    n = AnyLength(nothingYet)
    Print Err.Number; Err.Description ' expect:  13 Type mismatch: an Empty Variant (argument 1 of AnyLength) cannot cross into a DLL
End Sub
