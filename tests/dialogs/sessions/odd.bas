' A block as people write them: CR LF, tabs, comments, odd spacing, no last line end
Sub Main
  begin dialog  Ask 10,20 , 200, 120, "Ask"   ' the question
	Text 8, 8, 60, 12, "Name:"
    ' the answer
	TEXTBOX 70,8,100,12, .Answer
    CheckBox 8, 26, 100, 12, _
        "Again", .Again
    OKButton 40, 96, 50, 14
  End Dialog
  Dim d As Ask
  Dialog d
End Sub