' SYNTAX TEST "source.macrobasic" "the words of the language, comments, strings and numbers"
Dim total As Long ' the sum
' <--- keyword.control.macrobasic
'         ^^ keyword.control.macrobasic
'            ^^^^ keyword.other.macrobasic
'                 ^^^^^^^^^ comment.line.apostrophe.macrobasic
s = "say ""hi""" & 12.5
'   ^^^^^^^^^^^^ string.quoted.double.macrobasic
'        ^^ constant.character.escape.macrobasic
'                  ^^^^ constant.numeric.macrobasic
IF x > &HFF Then Print x: REM done
' <-- keyword.control.macrobasic
'      ^^^^ constant.numeric.hex.macrobasic
'           ^^^^ keyword.control.macrobasic
'                ^^^^^ keyword.control.macrobasic
'                         ^^^^^^^^ comment.line.rem.macrobasic
'$INCLUDE Greetings.bas
' <----------------------- meta.preprocessor.macrobasic
For i = 1 To 10 Step 2
' <--- keyword.control.macrobasic
'         ^^ keyword.control.macrobasic
'               ^^^^ keyword.other.macrobasic
