// The language dialog of a real setup under Wine: the languages listed by name in alphabetical
// order, the chosen one speaking in the wizard, Cancel ending the run, "/Lang=" skipping it.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"

using namespace vs;
using namespace vs::test;

namespace {

std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

// Waits until the window's middle is painted (the screen there is no longer black).
void WaitPainted(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    for (int i = 0; i < 100; ++i) {
        const TScreenImage screen = CaptureScreen();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        if (screen.Width > x && screen.Height > y) {
            const uint8_t* p = screen.Pixel(x, y);
            if (p[0] || p[1] || p[2]) return;
        }
        Sleep(50);
    }
}

class LanguageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TMessageTexts german = EnglishMessageTexts();
        german[msgSetupWindowTitle] = "Setup - %1 (deutsch)";
        german[msgButtonNext] = "&Weiter >";
        german[msgButtonCancel] = "Abbrechen";
        german[msgWelcomeLabel1] = "Willkommen beim Assistenten";
        TMessageTexts zulu = EnglishMessageTexts();
        zulu[msgWelcomeLabel1] = "Zulu welcome";
        // The entries' order (English, Zulu, Deutsch) is not the names' order.
        const std::string project = R"(
[setup]
app_name = "Language Test"
app_version = "1.0"
default_dir_name = "{pf}\\LanguageTest"
show_language_dialog = "yes"
[[languages]]
name = "english"
[[languages]]
name = "zu"
language_name = "Zulu"
messages_file = "zulu.msg"
[[languages]]
name = "de"
language_name = "Deutsch"
messages_file = "german.msg"
)";
        Setup = BuildSetup(Work, project, "vs-language-dialog.exe",
                           {{"german.msg", BuildMessagesFile(german)}, {"zulu.msg", BuildMessagesFile(zulu)}});
        ASSERT_TRUE(Setup);
    }
    TTestProcess Start(const std::string& args = "") {
        return TTestProcess("\"" + Setup->ExePath() + "\"" + (args.empty() ? "" : " " + args), Setup->Dir);
    }
    std::optional<TWindowInfo> WaitForDialog(const TTestProcess& p) {
        auto w = WaitForClass(p, "TSelectLanguageForm", [](const TWindowInfo& w) { return w.FindControl("ComboBox"); });
        if (!w) ADD_FAILURE() << "no language dialog";
        return w;
    }
    // Leaves the wizard through Cancel and its question.
    void LeaveWizard(const TTestProcess& p, const TWindowInfo& wizard, const std::string& cancel) {
        ASSERT_TRUE(PressButton(wizard, cancel));
        auto box = WaitForBox(p);
        ASSERT_TRUE(box);
        ASSERT_TRUE(PressButton(*box, "Yes"));
    }
    TTestDir Work{"language-dialog"};
    std::optional<TBuiltSetup> Setup;
};

TEST_F(LanguageDialog, ChoosingASecondLanguageGivesTheWizardItsTexts) {
    TTestProcess p = Start();
    auto dialog = WaitForDialog(p);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Caption, English(msgSelectLanguageTitle));
    EXPECT_TRUE(dialog->HasText(English(msgSelectLanguageLabel)));
    EXPECT_TRUE(dialog->FindControl("Button", English(msgButtonOK)));
    const TControlInfo* combo = dialog->FindControl("ComboBox");
    ASSERT_TRUE(combo);
    // Listed alphabetically; the active language (the first entry) is selected.
    ASSERT_EQ(SendMessageA(combo->Handle, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo->Handle, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(combo->Text, "English");
    WaitPainted(dialog->Handle);
    SavePicture(*dialog, "language-dialog");
    SendMessageA(combo->Handle, CB_SETCURSEL, 0, 0); // Deutsch, the third entry
    ASSERT_TRUE(PressButton(*dialog, English(msgButtonOK)));
    auto wizard = WaitForPage(p, "Willkommen beim Assistenten");
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->Caption, "Setup - Language Test (deutsch)");
    EXPECT_TRUE(wizard->FindControl("Button", "Weiter >"));
    SavePicture(*wizard, "language-dialog-chosen");
    LeaveWizard(p, *wizard, "Abbrechen");
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

TEST_F(LanguageDialog, CancelEndsTheRunBeforeTheWizard) {
    TTestProcess p = Start();
    auto dialog = WaitForDialog(p);
    ASSERT_TRUE(dialog);
    // Escape arrives as the Cancel button's command; no question follows.
    PostMessageA(dialog->Handle, WM_COMMAND, IDCANCEL, 0);
    auto code = p.Wait(60s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1u);
}

TEST_F(LanguageDialog, LangSwitchSkipsTheDialog) {
    TTestProcess p = Start("/LANG=zu");
    auto wizard = WaitForPage(p, "Zulu welcome");
    ASSERT_TRUE(wizard);
    for (const TWindowInfo& w : ProcessWindows(p.Id())) EXPECT_NE(w.ClassName, "TSelectLanguageForm");
    LeaveWizard(p, *wizard, English(msgButtonCancel));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

} // namespace
