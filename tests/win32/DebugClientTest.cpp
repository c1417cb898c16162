// setup.exe's side of the debugger connection in this process, with a host window of the test's
// own on the same thread: the pause (title, disabled windows, continue with step over or into, a
// quit passed on, the host's end), the entry numbers sent, and the host's requests.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "script/DebugRequest.h"
#include "setupscript/DebugClientWin32.h"
#include "setup/ConstEnvironmentWin32.h"
#include "run/RunState.h"
#include "ui/Application.h"

using namespace vs;

namespace {

// The host: records what setup sends; OnPaused answers 0xB02/0xB03/0xB04, OnPosted runs inside
// setup's pause loop (a message the host posted to itself when it asked for the pause).
struct THost {
    HWND Wnd = nullptr;
    HWND Client = nullptr;
    std::vector<std::string> Seen;
    std::string Answer;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> OnPaused;
    std::function<void()> OnPosted;

    static THost*& Current()
    {
        static THost* host = nullptr;
        return host;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
    {
        THost* h = Current();
        if (!h) return DefWindowProcA(w, msg, wp, lp);
        switch (msg) {
        case script::DebugMsgConnected: h->Client = reinterpret_cast<HWND>(wp); h->Seen.push_back("connected"); return 0;
        case script::DebugMsgClosed: h->Seen.push_back("closed"); return 0;
        case script::DebugMsgPaused:
        case script::DebugMsgPassing:
        case script::DebugMsgScriptError:
            h->Seen.push_back(std::to_string(msg) + " " + std::to_string(wp) + " " + std::to_string(lp));
            return h->OnPaused ? h->OnPaused(msg, wp, lp) : 0;
        case WM_COPYDATA: {
            const auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(lp);
            h->Answer = std::string(static_cast<const char*>(cd->lpData), cd->cbData);
            h->Seen.push_back("data " + std::to_string(cd->dwData) + " " + h->Answer);
            return 1;
        }
        case WM_APP:
            if (h->OnPosted) h->OnPosted();
            return 0;
        }
        return DefWindowProcA(w, msg, wp, lp);
    }
    THost()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &THost::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VsTestDebugHost";
        RegisterClassA(&wc);
        Wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        Current() = this;
        setup::StartDebugClient(reinterpret_cast<uintptr_t>(Wnd));
    }
    ~THost()
    {
        setup::EndDebugClient();
        Current() = nullptr;
        DestroyWindow(Wnd);
    }
    // Pauses at the next notification; inside the pause, Then runs.
    void PauseThen(std::function<void()> then)
    {
        OnPaused = [this](UINT, WPARAM, LPARAM) {
            PostMessageA(Wnd, WM_APP, 0, 0);
            return LRESULT(1);
        };
        OnPosted = std::move(then);
    }
    LRESULT Send(unsigned code, const std::string& data)
    {
        COPYDATASTRUCT cd{code, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
        Answer.clear();
        return SendMessageA(Client, WM_COPYDATA, reinterpret_cast<WPARAM>(Wnd), reinterpret_cast<LPARAM>(&cd));
    }
};

class DebugClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup::ResetRun();
        setup::Run().ConstEnvironment = &Environment;
        ui::TApplication::Instance().Reset();
        ui::TApplication::Instance().Title = "My Setup";
    }
    void TearDown() override { setup::ResetRun(); }
    setup::TConstEnvironmentWin32 Environment{nullptr};
};

TEST_F(DebugClient, APauseDisablesTheWindowsMarksTheTitleAndEndsWithTheHostsStepChoice)
{
    THost host;
    ASSERT_NE(host.Client, nullptr);
    HWND form = CreateWindowExA(0, "STATIC", "form", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // The main window's caption is what the task bar shows.
    ui::TApplication::Instance().MainWindow = form;
    const auto caption = [&] {
        char text[64] = {};
        GetWindowTextA(form, text, sizeof text);
        return std::string(text);
    };
    for (WPARAM over : {1, 0}) {
        std::string title, shown;
        bool enabled = true;
        host.PauseThen([&] {
            title = ui::TApplication::Instance().Title;
            shown = caption();
            enabled = IsWindowEnabled(form);
            SendMessageA(host.Client, script::DebugMsgContinue, over, 0);
        });
        bool result = !over;
        setup::DebugNotify(script::DebugMsgPaused, script::DebugKindScript, 42, result);
        EXPECT_EQ(result, over == 1);
        EXPECT_EQ(title, "[Paused] My Setup");
        EXPECT_EQ(shown, "[Paused] form");
        EXPECT_FALSE(enabled);
        EXPECT_EQ(ui::TApplication::Instance().Title, "My Setup");
        EXPECT_EQ(caption(), "form");
        EXPECT_TRUE(IsWindowEnabled(form));
    }
    ui::TApplication::Instance().MainWindow = nullptr;
    // A host that answers 0 never pauses: the result says no step over.
    host.OnPaused = {};
    bool result = true;
    setup::DebugNotify(script::DebugMsgPassing, script::DebugKindScript, 7, result);
    EXPECT_FALSE(result);
    DestroyWindow(form);
    EXPECT_EQ(host.Seen, (std::vector<std::string>{"connected", "2818 9 42", "2818 9 42", "2819 9 7"}));
}

TEST_F(DebugClient, AQuitDuringThePauseEndsItAndReachesTheRunsOwnLoop)
{
    THost host;
    host.PauseThen([] { PostQuitMessage(7); });
    bool result = false;
    setup::DebugNotify(script::DebugMsgPaused, script::DebugKindScript, 1, result);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(ui::TApplication::Instance().Title, "My Setup");
}

TEST_F(DebugClient, AfterTheHostEndsNothingMoreIsSent)
{
    THost host;
    host.PauseThen([&] { SendMessageA(host.Client, script::DebugMsgEnd, 0, 0); });
    bool result = false;
    setup::DebugNotify(script::DebugMsgPaused, script::DebugKindScript, 1, result);
    EXPECT_FALSE(setup::Debugging());
    setup::DebugNotify(script::DebugMsgPaused, script::DebugKindScript, 2, result);
    setup::DebugNotifyEntry(seFile, 0);
    setup::EndDebugClient();
    EXPECT_EQ(host.Seen, (std::vector<std::string>{"connected", "2818 9 1"}));
}

TEST_F(DebugClient, EntriesAreSentWithTheirStoredNumbers)
{
    THost host;
    setup::Run().Data.EntryIndexes[seFile] = {0, 2, 3};
    setup::Run().Data.EntryIndexes[seRegistry] = {1};
    setup::DebugNotifyEntry(seFile, 1);
    setup::DebugNotifyEntry(seRegistry, 0);
    setup::DebugNotifyEntry(seUninstallRun, 0); // no index list: its own index
    setup::DebugNotifyEntry(seFileLocation, 0); // never reported
    EXPECT_EQ(host.Seen, (std::vector<std::string>{"connected", "2818 1 2", "2818 4 1", "2818 8 0"}));
}

TEST_F(DebugClient, RequestsAreAnsweredAndACodeConstantIsRefused)
{
    THost host;
    setup::Run().SetupTempDir = "C:\\temp\\is-1";
    EXPECT_EQ(host.Send(script::DebugDataEvaluateConstant, "{tmp}\\x"), 1);
    EXPECT_EQ(host.Answer, "C:\\temp\\is-1\\x");
    EXPECT_EQ(host.Send(script::DebugDataEvaluateConstant, "{code:Side|x}"), 2);
    EXPECT_EQ(host.Answer, "Cannot evaluate \"code\" constant because of possible side effects");
    EXPECT_FALSE(setup::Run().EvaluatingForDebugger);
    EXPECT_EQ(host.Send(script::DebugDataEvaluateConstant, "{unknownconstant}"), 2);
    // A variable request shorter than its record is refused without reading past it.
    EXPECT_EQ(host.Send(script::DebugDataEvaluateVariable, std::string(20, '\0')), 2);
    EXPECT_NE(host.Answer.find("148"), std::string::npos) << host.Answer;
    EXPECT_EQ(host.Send(script::DebugDataEvaluateVariable, script::WriteVariableRequest({})), 2); // no script
    EXPECT_EQ(host.Send(script::DebugDataScriptInfo, std::string("info\0bytes", 10)), 1);
    EXPECT_EQ(setup::DebugScriptInfo(), std::string("info\0bytes", 10));
    EXPECT_EQ(host.Send(0x7FF, "x"), 0);
}

} // namespace
