// Server dialogs: help lookups, F1 and the what's-this pop-up, the host's look, placement.
#include "src/ui/Rt_forms.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/forms/Backend.h"
#include "platform/os/AsciiText.h"
#include "platform/os/OsFileSystem.h"
#include "platform/os/OsModules.h"
#include "src/host/HostServices.h"
#include "src/host/MessageHelpers.h"

using namespace forms;

namespace {

// Answers npos when the path has no backslash or slash; a drive colon does not count here, though
// FileNameOf also cuts at one.
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// Keeps the trailing separator, so callers append a name directly: "C:\App\host.exe" gives
// "C:\App\".
std::string FolderOf(const std::string& path) {
    size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string FileNameOf(const std::string& path) {
    size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A dot before the last separator belongs to a folder name, so "C:\a.b\file" with ".hlp" becomes
// "C:\a.b\file.hlp". An empty extension strips the old one.
std::string ChangeExtension(const std::string& path, const std::string& extension) {
    size_t dot = path.rfind('.');
    size_t separator = LastSeparator(path);
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path + extension;
    return path.substr(0, dot) + extension;
}

// A whole decimal number with an optional sign; 0 otherwise (also on overflow).
int NumberOrZero(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    // strtoll sets errno only on failure, so a value left from an earlier call would make a good
    // number count as an overflow.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12" gives 12, "12a" gives 0.
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int>(value);
}

// The keys visited by one lookup and the redirects it follows.
struct TRedirectChain {
    std::set<std::string> visited;
    int depth = 0;
};
// Shared by nested lookups, because each redirect continues with new tables and has no other way
// to know which keys came before it.
TRedirectChain chain;

// Counts one FindHelpTopic call for as long as it runs. The destructor covers every return and
// exception; when the outermost call ends, the visited keys are cleared so the next lookup starts
// afresh.
struct TChainStep {
    TChainStep() { ++chain.depth; }
    ~TChainStep() {
        if (--chain.depth == 0) chain.visited.clear();
    }
    TChainStep(const TChainStep&) = delete;
    TChainStep& operator=(const TChainStep&) = delete;
};
constexpr int kDeepestChain = 256;

TControl* AsControl(TComponent* component) { return dynamic_cast<TControl*>(component); }

}  // namespace

std::string HostFolder() { return FolderOf(os::ModuleFileName(os::MainExecutable())); }

std::string DialogHelpFile() {
    return HostFolder() + "Help\\" + ChangeExtension(FileNameOf(os::ModuleFileName(os::ThisModule())), ".hlp");
}

// Derived from the dialog file: "foo.hlp" loses its extension and becomes "foowth.hlp".
std::string ControlHelpFile() {
    std::string dialog = DialogHelpFile();
    return ChangeExtension(dialog, "") + "wth.hlp";
}

std::string MasterHelpFile() { return HostFolder() + "Help\\qmxmaster.hlp"; }

// X goes in the low 16 bits and Y in the high 16, so (100, 200) gives 0x00C80064. Masking keeps a
// negative X, as on a monitor left of the primary one, from spilling into Y.
uint32_t PackPoint(const os::TPoint& point) {
    return (static_cast<uint32_t>(point.X) & 0xFFFFu) | ((static_cast<uint32_t>(point.Y) & 0xFFFFu) << 16);
}

// Null is no container, since each cast of a null pointer yields null.
bool IsHelpContainer(const TControl* control) {
    return dynamic_cast<const TForm*>(control) || dynamic_cast<const TFrame*>(control) ||
           dynamic_cast<const TTabSheet*>(control) || dynamic_cast<const TThemedTabControl*>(control);
}

// ---- id files

void LoadHelpIds(TStringList& keys, TStringList& targets, const std::string& helpFile) {
    std::vector<std::string> lines;
    if (!os::ReadTextLines(ChangeExtension(helpFile, ".id"), lines)) return;
    // A line is either "key=number" or "key=text,target"; in the second form the text before the
    // comma is dropped. Lines without "=" are skipped.
    for (const auto& line : lines) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), rest = line.substr(eq + 1);
        size_t comma = rest.find(',');
        if (comma != std::string::npos) {
            targets.Add(rest.substr(comma + 1));
            // Redirects share the integer slot with topic numbers by being negative: target 0 is
            // stored as -1, target 1 as -2. FindHelpTopic reverses this with -value - 1.
            keys.AddObject(key, -1 - (targets.Count() - 1));
        } else {
            keys.AddObject(key, NumberOrZero(rest));
        }
    }
    // Sorting moves each key together with its number, while targets keeps its insertion order, so
    // the encoded indexes stay valid.
    if (keys.Count() > 0) keys.SetSorted(true);
}

// Answers the topic number, or 0 when there is none. A redirect may replace helpFile, so callers
// must open the file as it stands after the call.
int FindHelpTopic(const std::string& key, const std::string& prefix, std::string& helpFile, TStringList& targets,
                  TStringList& keys) {
    TChainStep step;
    if (chain.depth > kDeepestChain) return 0;
    // The tables are filled on first use and then kept, so a pair of tables must stay with one
    // help file; once they hold keys, helpFile no longer decides what is searched.
    if (keys.Count() == 0) LoadHelpIds(keys, targets, helpFile);
    // With prefix "Options" and key "Edit1" the search is for "Dlg_Options_Edit1"; without a
    // prefix the key is used as given.
    std::string fullKey = prefix.empty() ? key : "Dlg_" + prefix + "_" + key;
    // A file and key already seen in this chain end the lookup with 0, so redirects that point at
    // each other cannot loop. Lower case makes differently written names count as the same.
    if (!chain.visited.insert(os::Lower(helpFile) + "|" + os::Lower(fullKey)).second) return 0;
    int index = 0;
    if (!keys.Find(fullKey, &index)) return 0;
    auto value = static_cast<int>(keys.Objects(index));
    if (value >= 0) return value;
    int target = -value - 1;
    if (target >= targets.Count()) return 0;
    return FollowHelpRedirect(targets[target], helpFile);
}

// Asks the host which server file the target belongs to, then searches the help file of the same
// base name in the host's Help folder. This and FindHelpTopic call each other until a number is
// found or the chain ends.
int FollowHelpRedirect(const std::string& target, std::string& helpFile) {
    std::string answer = ClientGetProcessServerFileName(target);
    if (answer.empty()) return 0;
    helpFile = HostFolder() + "Help\\" + ChangeExtension(FileNameOf(answer), ".hlp");
    if (!os::FileExists(helpFile)) return 0;
    // Ids are written with underscores where targets have colons: "Server:Topic" is looked up as
    // "Server_Topic".
    std::string key = target;
    for (char& c : key)
        if (c == ':') c = '_';
    return LookUpHelpTopic(key, helpFile);
}

// Uses its own empty tables, so the ids of the redirected file never mix with those the form
// keeps.
int LookUpHelpTopic(const std::string& key, std::string& helpFile) {
    TStringList keys, targets;
    return FindHelpTopic(key, "", helpFile, targets, keys);
}

// ---- placement

void CenterOnActiveMonitor(TForm& form) { forms::CenterOnActiveMonitor(form); }
void PlaceOnMonitorThird(WindowHandle window, os::MonitorHandle monitor) { forms::PlaceOnMonitorThird(window, monitor); }

// ---- TFormWithHelp

TFormWithHelp::TFormWithHelp() = default;
TFormWithHelp::~TFormWithHelp() = default;

// Forms and frames use the dialog tables; anything else, including tab sheets and a null control,
// uses the control tables. The pairing of file and tables must hold, because loaded tables are not
// read again.
void TFormWithHelp::HelpTablesFor(TControl* control, std::string& helpFile, TStringList*& keys, TStringList*& targets) {
    if (dynamic_cast<TForm*>(control) || dynamic_cast<TFrame*>(control)) {
        helpFile = DialogHelpFile();
        keys = &FDialogHelpIds;
        targets = &FDialogHelpTargets;
    } else {
        helpFile = ControlHelpFile();
        keys = &FControlHelpIds;
        targets = &FControlHelpTargets;
    }
}

// The name is already expanded to "Dlg_<name>", hence the empty prefix. A null control answers 0,
// which ShowHelpFor relies on, but helpFile is still set.
int TFormWithHelp::HelpContextOf(TControl* control, std::string& helpFile) {
    TStringList* keys = nullptr;
    TStringList* targets = nullptr;
    HelpTablesFor(control, helpFile, keys, targets);
    if (!control) return 0;
    return FindHelpTopic("Dlg_" + control->Name(), "", helpFile, *targets, *keys);
}

// The first container among the direct children decides: either it has a topic or the search goes
// on inside it. Later siblings are not tried, and children that are not containers are not
// entered.
TControl* TFormWithHelp::FindHelpChild(TControl* control) {
    auto* parent = dynamic_cast<TWinControl*>(control);
    if (!parent) return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Control(i);
        if (!IsHelpContainer(child)) continue;
        std::string file;
        if (HelpContextOf(child, file) != 0) return child;
        return FindHelpChild(child);
    }
    return nullptr;
}

// Picks the most specific container with a topic, falls back to the form's own topic, and finally
// to a pop-up from the master help file.
void TFormWithHelp::ShowHelpFor(TControl* control) {
    TControl* result = nullptr;
    for (TControl* c = control; c; c = c->Parent())
        if (IsHelpContainer(c)) {
            result = c;
            break;
        }
    // The form itself is the least specific answer, so a container inside it is preferred when
    // there is one.
    if (!result || result == this) result = FindHelpChild(this);
    // A tab control stands for its active page; without one the result is null, and the steps
    // below fall back to the form.
    if (auto* tabs = dynamic_cast<TThemedTabControl*>(result))
        result = (tabs->UsesPages && tabs->ActivePage) ? tabs->ActivePage : nullptr;
    std::string helpFile;
    if (HelpContextOf(result, helpFile) == 0) result = FindHelpChild(result);
    if (!result) result = this;
    // Looked up again because result may have changed since the last call, and helpFile has to
    // match the number being shown.
    int number = HelpContextOf(result, helpFile);
    if (number == 0 && result != this) number = HelpContextOf(this, helpFile);
    if (number != 0) {
        os::ShowHelp(ClientGetHelpWindowHandle(), helpFile, os::HelpContext, static_cast<uintptr_t>(number));
        return;
    }
    // The pop-up position has to be set before the pop-up is requested.
    uint32_t point = PackPoint(os::CursorPos());
    os::ShowHelp(Handle(), MasterHelpFile(), os::HelpSetPopupPos, point);
    os::ShowHelp(Handle(), MasterHelpFile(), os::HelpContextPopup, 1);
}

// Tries the container's instance name first, then its class name without the leading letter, so
// "TOptions" gives "Options". The second try finds topics when an instance was named differently,
// and is skipped when both names are equal.
int TFormWithHelp::FindPopupTopic(const std::string& name, const TControl* container, std::string& helpFile) {
    std::string classWord = container->ClassName().substr(1);
    int number = FindHelpTopic(name, container->Name(), helpFile, FControlHelpTargets, FControlHelpIds);
    if (number <= 0 && !SameText(container->Name(), classWord))
        number = FindHelpTopic(name, classWord, helpFile, FControlHelpTargets, FControlHelpIds);
    return number;
}

void TFormWithHelp::ShowControlPopup(WindowHandle window, uint32_t point) {
    ClientSendStatusMessage(-1, "");
    TControl* control = TControl::FromHandle(window);
    if (!control) return;
    std::string helpFile = ControlHelpFile();
    TControl* container = nullptr;
    // Only forms and frames count here, unlike in ShowHelpFor, because their names form the prefix
    // of the control ids.
    for (TControl* p = control->Parent(); p && !container; p = p->Parent())
        if (dynamic_cast<TForm*>(p) || dynamic_cast<TFrame*>(p)) container = p;
    if (!container) container = this;
    int number = FindPopupTopic(control->Name(), container, helpFile);
    // A control without a topic of its own, such as an inner part of a composite, borrows its
    // parent's.
    if (number == 0 && control->Parent() && control->Parent() != container)
        number = FindPopupTopic(control->Parent()->Name(), container, helpFile);
    os::ShowHelp(Handle(), helpFile, os::HelpSetPopupPos, point);
    // Going through uint32_t keeps the number within 32 bits where uintptr_t is wider.
    os::ShowHelp(Handle(), helpFile, os::HelpContextPopup, static_cast<uintptr_t>(static_cast<uint32_t>(number)));
}

// Windows also sends a help message for F1. The flag tells HelpMessage that the key has been
// answered here, so no pop-up follows the help topic.
bool TFormWithHelp::ChildKey(TControl* control, uint16_t key) {
    if (FContextHelpEnabled && key == os::VkF1) {
        FHelpKeyPressed = true;
        ShowHelpFor(control);
        return true;
    }
    return TForm::ChildKey(control, key);
}

// Clears the flag even if no help message arrived; otherwise the next what's-this click would be
// swallowed.
void TFormWithHelp::ChildKeyUp(TControl* control, uint16_t key) {
    if (key == os::VkF1) FHelpKeyPressed = false;
    TForm::ChildKeyUp(control, key);
}

bool TFormWithHelp::HelpMessage(const THelpInfo& info) {
    if (!FContextHelpEnabled || info.contextType != THelpInfo::Window) return TForm::HelpMessage(info);
    if (!FHelpKeyPressed) ShowControlPopup(info.itemWindow, PackPoint(info.mousePos));
    FHelpKeyPressed = false;
    return true;
}

// ---- TServerDialog

TServerDialog::TServerDialog() = default;

// Centering comes after reading, as it needs the size the resource gives.
TServerDialog::TServerDialog(const TFormResource& resource) {
    ReadFormResource(resource);
    ::CenterOnActiveMonitor(*this);
}

void TServerDialog::CreateParams(TCreateParams& params) {
    TFormWithHelp::CreateParams(params);
    params.exStyle |= WsExContextHelp;
    // Set after the inherited call so that the host's main window is the parent that remains.
    params.parentWindow = ClientGetMainWindowHandle();
}

// Dialogs that are hidden or keep their designed position take the inherited path. For the rest,
// the window is created first and DoShow runs before it appears; showing_ is set only if both
// steps succeed, while showingMark_ is reset either way.
void TServerDialog::ShowingChanged() {
    if (!Visible() || Position() == TPosition::Designed) {
        TFormWithHelp::ShowingChanged();
        return;
    }
    Handle();
    showingMark_ = true;
    try {
        DoShow();
        Backend().ShowWindow(*this, ShowCommand());
        showing_ = true;
    } catch (...) {
        showingMark_ = false;
        throw;
    }
    showingMark_ = false;
}

// SetUpTheme must come first, since it sets the two pointers used next and the engine that
// ApplyLook hands out.
void TServerDialog::Loaded() {
    TFormWithHelp::Loaded();
    SetUpTheme();
    FThemeEngine->Loaded();
    FThemeForm->Loaded();
    ApplyLook(this);
}

void TServerDialog::SetUpTheme() {
    // Measured before the theme form can alter the border. The end of the method adds the
    // difference back: a client width of 400 that shrank to 392 widens the dialog by 8.
    const TRect before = ClientRect();
    TThemeEngine* engine = nullptr;
    TThemeForm* themeForm = nullptr;
    // Running downwards and overwriting leaves the engine and theme form with the lowest index.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        if (auto* e = dynamic_cast<TThemeEngine*>(Component(i))) engine = e;
        if (auto* f = dynamic_cast<TThemeForm*>(Component(i))) themeForm = f;
    }
    if (!engine) engine = Make<TThemeEngine>(this);
    FThemeEngine = engine;
    const bool sizeable = BorderStyle() == TBorderStyle::Sizeable || BorderStyle() == TBorderStyle::SizeToolWin;

    engine->BrightnessShift = 0;
    engine->HueShift = 0;
    if (IsWindowsXPOrLater()) {
        engine->Theme = TEngineTheme::NativeVisualStyle;
        engine->UseNativeXPStyle = true;
    } else {
        engine->Theme = TEngineTheme::BuiltInXPLook;
    }

    const bool created = themeForm == nullptr;
    if (created) themeForm = Make<TThemeForm>(this);
    FThemeForm = themeForm;
    themeForm->SetActive(true);
    themeForm->AlphaBlend = false;
    themeForm->AlphaBlendValue = 150;
    themeForm->BorderIcons = ThemeBorderIcons();
    themeForm->Border = TSkinBorder::Standard;
    themeForm->DropShadow = false;
    themeForm->ShadowWidth = 4;
    themeForm->Magnetic = true;
    themeForm->SnapDistance = 20;
    themeForm->SimpleDrag = false;
    themeForm->ShowAnimation = TShowAnimation::None;
    themeForm->AnimationTime = 400;
    themeForm->StayOnTop = false;
    themeForm->SysMenu = {false, 150, false, 4, TShowAnimation::None, 300};
    themeForm->WindowState = TWindowState::Normal;
    themeForm->ThemeEngine = engine;
    themeForm->Movable = true;
    // A theme form that came with the dialog keeps its own resizable setting; the properties above
    // are overwritten in both cases.
    if (created) themeForm->SetResizable(sizeable);

    const TRect after = ClientRect();
    SetBounds(Left(), Top(), Width() + (before.Right - after.Right), Height() + (before.Bottom - after.Bottom));
}

void TServerDialog::ApplyLook(TComponent* component) {
    std::vector<TComponent*> seen;
    ApplyLookOnce(component, seen);
}

void TServerDialog::ApplyLookOnce(TComponent* component, std::vector<TComponent*>& seen) {
    if (!component) return;
    for (TComponent* s : seen)
        if (s == component) return;
    // Marked before descending, so a component reached both as a child control and as an owned
    // component is handled once, and cycles end.
    seen.push_back(component);

    component->SetComponentProperty("ThemeEngine", FThemeEngine);
    if (auto* windowed = dynamic_cast<TWinControl*>(component)) {
        // Parented controls and owned components are different sets that may overlap, so both are
        // walked.
        for (int i = 0; i < windowed->ControlCount(); ++i) ApplyLookOnce(windowed->Control(i), seen);
        for (int i = 0; i < windowed->ComponentCount(); ++i) ApplyLookOnce(windowed->Component(i), seen);
    }
    // Only gray text is changed, and it is no longer gray afterwards, so repeated ApplyLook calls
    // leave the font alone.
    auto labelRule = [](TControl& control) {
        if (control.Font().Color != clGrayText) return;
        control.FontRef().Color = cl3DDkShadow;
        control.FontRef().Name = "Arial";
        control.FontChanged();
    };
    if (auto* label = dynamic_cast<TLabel*>(component)) labelRule(*label);
    if (auto* check = dynamic_cast<TThemedCheckBox*>(component)) {
        check->SetHeight(19);
        labelRule(*check);
    }
    if (auto* edit = dynamic_cast<TXPEdit*>(component)) {
        TWinControl* parent = edit->Parent();
        // Edits in a group box or frame get opaque window colors; elsewhere only the text turns
        // blue.
        if (dynamic_cast<TThemedGroupBox*>(parent) || dynamic_cast<TFrame*>(parent)) {
            edit->FrameColor = clBtnShadow;
            edit->SetColor(clWindow);
            edit->FontRef().Color = clWindowText;
            edit->Transparent = false;
        } else {
            edit->FontRef().Color = clBlue;
        }
        edit->FontChanged();
    }
}

void TServerDialog::Notification(TComponent* component, TOperation operation) {
    TFormWithHelp::Notification(component, operation);
    if (operation == TOperation::Remove) {
        // Forgetting a removed engine keeps later ApplyLook calls from handing out a dangling
        // pointer.
        if (component == FThemeEngine) FThemeEngine = nullptr;
        if (component == FThemeForm) FThemeForm = nullptr;
        return;
    }
    // Nothing is done while loading, because Loaded applies the look to the whole tree at the end.
    if (!Loading() && AsControl(component)) ApplyLook(component);
}

void TServerDialog::ControlChange(TControl* control, bool inserting) {
    TFormWithHelp::ControlChange(control, inserting);
    if (inserting) ApplyLook(control);
}

bool TServerDialog::DescendantInserted(TControl* control) {
    // A frame can arrive before SetUpTheme has run, when there is no engine to ask for a color.
    if (auto* frame = dynamic_cast<TFrame*>(control); frame && FThemeEngine)
        frame->SetColor(FThemeEngine->ThemeColor(11));
    ApplyLook(control);
    return true;
}
