// The backends that give the controls their windows. Win32: real windows (the default on
// Windows). Headless: no windows; a responder answers every modal form and the text of
// every box is written to the transcript (standard output unless changed).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/forms/Dialogs.h"

namespace forms {

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual const char* Name() const = 0;

    virtual WindowHandle CreateHandle(TControl& control) = 0;
    virtual void DestroyHandle(TControl& control) = 0;
    virtual void BoundsChanged(TControl& control) = 0;
    virtual void TextChanged(TControl& control) = 0;
    virtual void VisibleChanged(TControl& control) = 0;
    virtual void EnabledChanged(TControl& control) = 0;
    virtual void FontChanged(TControl& control) = 0;
    virtual void ItemsChanged(TListBox& list) = 0;
    virtual void ItemIndexChanged(TListBox& list) = 0;
    virtual void SelectionChanged(TEdit& edit) = 0;
    // A message to the window of a control; what the window answers.
    virtual intptr_t SendToWindow(TControl& control, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Drawing into a device context a draw request handed over.
    virtual void FillRectangle(void* deviceContext, const TRect& rect, TColor color) = 0;
    virtual void DrawTextAt(void* deviceContext, int x, int y, const std::string& text, const TFont& font, TColor back) = 0;
    virtual void DrawFocusRectangle(void* deviceContext, const TRect& rect) = 0;
    // Draws the control's window again at once.
    virtual void Repaint(TControl& control) = 0;
    virtual void Focus(TControl& control) = 0;
    virtual bool HasFocus(TControl& control) = 0;

    // Shows or hides a form's window; showCommand as the system has it.
    virtual void ShowWindow(TForm& form, int showCommand) = 0;
    // Runs the modal loop until the form has a modal result.
    virtual void RunModal(TForm& form) = 0;
    virtual void ProcessMessages() = 0;

    // The frame around a form's client area (left, top with caption, right, bottom).
    virtual TRect FrameExtents(const TForm& form) = 0;
    virtual TSize TextExtent(const TFont& font, const std::string& text) = 0;
    virtual TRect MeasureText(const TFont& font, const std::string& text, const TRect& bounds, uint32_t flags) = 0;
    virtual bool WindowBounds(WindowHandle window, TRect* bounds) = 0;
    virtual bool MoveWindowTo(WindowHandle window, int left, int top) = 0;

    virtual bool ExecuteOpenDialog(TOpenDialog& dialog) = 0;
    virtual TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y) = 0;
};

// The backend in use: Win32 on Windows unless the headless one was chosen.
TBackend& Backend();
enum class TBackendKind { Headless, Win32 };
// Switches the backend; only between windows (no form may exist at the time).
void SelectBackend(TBackendKind kind);
TBackendKind CurrentBackendKind();

// Answers modal forms. Headless: called until the form has a modal result (at most 64
// times; a form still open then is closed with 2). Win32: called once when the form is on
// the screen, to press its keys or buttons (tests); the user answers otherwise.
using TModalResponder = std::function<void(TForm& form)>;
// Installs a responder; an empty one restores the default (Enter on the form, which
// presses its default button; a form without one is closed). Answers the previous one.
// The default one first types MACROHOST_TYPE, when set, into the focused edit box, and
// presses the button that MACROHOST_ANSWER names, when the form has it.
TModalResponder SetModalResponder(TModalResponder responder);
// A responder for command-line hosts: lists the buttons of each box on out and reads the
// choice (a number or the button's caption) from in; end of input takes the default.
TModalResponder MakeTerminalResponder(std::istream& in, std::ostream& out);

// Answers open-file dialogs in the headless backend: true with the dialog's FileName set,
// or false (the default) for cancel.
using TOpenDialogResponder = std::function<bool(TOpenDialog& dialog)>;
TOpenDialogResponder SetOpenDialogResponder(TOpenDialogResponder responder);
// Chooses the item of a pop-up menu in the headless backend (null: none).
using TPopupResponder = std::function<TMenuItem*(TPopupMenu& menu)>;
TPopupResponder SetPopupResponder(TPopupResponder responder);

// Where the headless backend writes the text of every box (null: nowhere).
std::ostream* SetTranscript(std::ostream* out);

// The text of a form as the transcript writes it: caption, label texts, memo lines, and
// the button captions in brackets.
std::string FormText(TForm& form);

std::unique_ptr<TBackend> MakeHeadlessBackend();
#if defined(_WIN32)
std::unique_ptr<TBackend> MakeWin32Backend();
#endif

// Frees a component once the current event has ended (the next message pass).
void ReleaseLater(TComponent& component);
void ProcessPendingReleases();

// For the backends: the responder and transcript in use.
void RespondToModal(TForm& form);
bool HasModalResponder();
std::ostream* Transcript();
bool RespondToOpenDialog(TOpenDialog& dialog);
TMenuItem* RespondToPopup(TPopupMenu& menu);

}  // namespace forms
