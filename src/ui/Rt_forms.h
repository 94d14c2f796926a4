// The base classes of every window of the system: context help from the module's help
// files (F1 and the caption's "?" button), the host's look, ownership by the host's main
// window and placement on the monitor where the user works.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/Themes.h"

// Help files beside the host: <host folder>\Help\<this library>.hlp, ...wth.hlp, qmxmaster.hlp.
std::string HostFolder();
std::string DialogHelpFile();
std::string ControlHelpFile();
std::string MasterHelpFile();

// A form, frame, tab sheet (plain or themed) or themed tab control: where F1 looks for topics.
bool IsHelpContainer(const forms::TControl* control);

// Id-file lookups. Keys compare without regard to case; a stored value v < 0 redirects to
// target -1 - v. A redirect chain that comes back to a key already visited ends with 0.
int FindHelpTopic(const std::string& key, const std::string& prefix, std::string& helpFile,
                  forms::TStringList& targets, forms::TStringList& keys);
int FollowHelpRedirect(const std::string& target, std::string& helpFile);
int LookUpHelpTopic(const std::string& key, std::string& helpFile);
void LoadHelpIds(forms::TStringList& keys, forms::TStringList& targets, const std::string& helpFile);

// Placement on the monitor nearest to the active window.
void CenterOnActiveMonitor(forms::TForm& form);
void PlaceOnMonitorThird(forms::WindowHandle window, os::MonitorHandle monitor);

// A screen point as the help viewer takes it: x in the low 16 bits, y in the high ones.
uint32_t PackPoint(const os::TPoint& point);

class TFormWithHelp : public forms::TForm {
public:
    TFormWithHelp();
    ~TFormWithHelp() override;
    std::string ClassName() const override { return "TFormWithHelp"; }

    // F1 help for a control: the topic of its help container, else the master pop-up 1.
    virtual void ShowHelpFor(forms::TControl* control);
    // The what's-this pop-up for the control of a window, at a packed screen point.
    void ShowControlPopup(forms::WindowHandle window, uint32_t point);
    int HelpContextOf(forms::TControl* control, std::string& helpFile);
    void HelpTablesFor(forms::TControl* control, std::string& helpFile, forms::TStringList*& keys,
                       forms::TStringList*& targets);
    forms::TControl* FindHelpChild(forms::TControl* control);

    bool HelpMessage(const forms::THelpInfo& info) override;

    forms::TStringList FDialogHelpIds;
    forms::TStringList FDialogHelpTargets;
    forms::TStringList FControlHelpIds;
    forms::TStringList FControlHelpTargets;
    bool FHelpKeyPressed = false;
    bool FContextHelpEnabled = true;

protected:
    bool ChildKey(forms::TControl* control, uint16_t key) override;
    // Releasing F1 ends its help press: a system that sends no help message of its own for
    // a handled F1 must not have the next "?" click swallowed.
    void ChildKeyUp(forms::TControl* control, uint16_t key) override;

private:
    int FindPopupTopic(const std::string& name, const forms::TControl* container, std::string& helpFile);
};

class TServerDialog : public TFormWithHelp {
public:
    // A dialog without a form resource (the debug controller): no theme.
    TServerDialog();
    // A dialog read from its resource, themed, then centred on the active monitor.
    explicit TServerDialog(const forms::TFormResource& resource);
    std::string ClassName() const override { return "TServerDialog"; }

    // The caption buttons of the themed frame: close and help.
    virtual forms::TBorderIcons ThemeBorderIcons() const { return forms::biSystemMenu | forms::biHelp; }
    // Owner window from the host, and the caption's "?" button.
    void CreateParams(forms::TCreateParams& params) override;
    void ShowingChanged() override;
    void Loaded() override;

    void SetUpTheme();
    // The host's look on a component and everything below it.
    void ApplyLook(forms::TComponent* component);

    forms::TThemeEngine* FThemeEngine = nullptr;
    forms::TThemeForm* FThemeForm = nullptr;
    // Set while the show event runs.
    bool ShowingMark() const { return showingMark_; }

protected:
    void Notification(forms::TComponent* component, forms::TOperation operation) override;
    void ControlChange(forms::TControl* control, bool inserting) override;
    bool DescendantInserted(forms::TControl* control) override;

private:
    void ApplyLookOnce(forms::TComponent* component, std::vector<forms::TComponent*>& seen);
    bool showingMark_ = false;
};
