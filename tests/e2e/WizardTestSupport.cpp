#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace vs::test {

std::optional<TWindowInfo> WaitForPage(const TTestProcess& p, const std::string& title, Ms timeout) {
    auto w = WaitForClass(
        p, "TWizardForm", [&](const TWindowInfo& w) { return w.HasText(title); }, timeout);
    if (!w) {
        std::string seen;
        for (const auto& win : ProcessWindows(p.Id()))
            seen += "[" + win.ClassName + ": " + win.Caption + " / " + win.Text() + "] ";
        ADD_FAILURE() << "no wizard page \"" << title << "\"; windows: " << seen;
    }
    return w;
}

std::optional<TWindowInfo> Press(const TTestProcess& p, const TWindowInfo& wizard, const std::string& caption,
                                 const std::string& nextTitle) {
    if (!PressButton(wizard, caption)) {
        ADD_FAILURE() << "no button " << caption << " on the page showing " << wizard.Text();
        return std::nullopt;
    }
    return WaitForPage(p, nextTitle);
}

std::optional<TWindowInfo> WaitForBox(const TTestProcess& p, Ms timeout) {
    auto box = WaitForWindow(p, timeout);
    if (!box) ADD_FAILURE() << "no message box";
    return box;
}

void SaveArtifact(const std::string& name) { SaveScreenshot(ArtifactDir() + name + ".png"); }

std::string RunProbe() { return ProgramDir() + "run_probe.exe"; }

TProbeEvent::TProbeEvent(const std::string& name)
    : Name(name + "-" + std::to_string(GetCurrentProcessId())), Event(CreateEventA(nullptr, TRUE, FALSE, Name.c_str())) {}

TProbeEvent::~TProbeEvent() {
    SetEvent(Event);
    CloseHandle(Event);
}

void TProbeEvent::Set() { SetEvent(Event); }

} // namespace vs::test
