/*
 * Shows real message boxes and has them answered from a second thread, then checks the caption,
 * the text and the code returned. The box blocks the thread that shows it, so Answering starts its
 * helper first, runs the call and joins the helper before the result is read. The captions and the
 * application title are shared by the process, so the tests put them back.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "harness/Harness.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

using namespace vs;

namespace {

// The window stays empty when no box with the expected text was found, which the tests check
// before looking at its caption.
struct BoxResult {
    int code = 0;
    std::optional<test::TWindowInfo> window;
};

// Runs show on this thread while a helper thread waits for a box with `text` and presses
// `button` in it.
BoxResult Answering(const std::string& text, const std::string& button, const std::function<int()>& show) {
    // Both threads write to this, but different members, and it is read only after the join, so no
    // lock is needed.
    BoxResult result;
    std::atomic<bool> done{false};
    std::thread answer([&] {
        // Until this time other boxes are left alone. Afterwards their first button is pressed, so
        // that show can return.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done) {
            const bool late = std::chrono::steady_clock::now() >= deadline;
            for (const test::TWindowInfo& w : test::ProcessWindows(GetCurrentProcessId())) {
                if (!w.IsMessageBox()) continue;
                if (w.Text() == text) {
                    // Recorded before the button is pressed, because the box is gone afterwards.
                    result.window = w;
                    test::PressButton(w, button);
                    return;
                }
                // Some other box: the test fails, but it must not wait for it forever.
                if (late && !w.Buttons.empty()) test::PressButton(w, w.Buttons.front().Text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    result.code = show();
    // Ends the helper's loop when no box came up. Without it, the join below would wait forever.
    done = true;
    answer.join();
    return result;
}

BoxResult ShowAndAnswer(const std::string& text, const std::string& caption, TMsgBoxType typ, UINT buttons,
                        const std::string& button) {
    return Answering(text, button, [&] { return ui::MsgBox(text, caption, typ, buttons); });
}

class MsgBoxWin32 : public ::testing::Test {
protected:
    void SetUp() override { ResetMessageBoxCaptions(); }
    void TearDown() override { ResetMessageBoxCaptions(); }
};

} // namespace

TEST_F(MsgBoxWin32, ShowsTheStandardCaptionAndReturnsTheButton) {
    const BoxResult r = ShowAndAnswer("Continue anyway?", "", mbConfirmation, MB_YESNO, "No");
    ASSERT_TRUE(r.window);
    // The empty caption passed in selects the default one for the kind of box.
    EXPECT_EQ(r.window->Caption, "Confirm");
    EXPECT_EQ(r.code, IDNO);
}

TEST_F(MsgBoxWin32, PrefersTheGivenCaptionOverTheLanguagesOne) {
    // Set for the kind mbError, this caption replaces the default but gives way to one passed with
    // the call, as the second box shows.
    SetMessageBoxCaption(mbError, "Setup Error");
    const BoxResult byKind = ShowAndAnswer("Disk full", "", mbError, MB_RETRYCANCEL, "Retry");
    ASSERT_TRUE(byKind.window);
    EXPECT_EQ(byKind.window->Caption, "Setup Error");
    EXPECT_EQ(byKind.code, IDRETRY);

    const BoxResult given = ShowAndAnswer("Disk full", "Own", mbError, MB_OK, "OK");
    ASSERT_TRUE(given.window);
    EXPECT_EQ(given.window->Caption, "Own");
    EXPECT_EQ(given.code, IDOK);
}

TEST(ApplicationWin32, ShowsErrorsWithAFullStopUnderTheTitle) {
    auto& app = ui::TApplication::Instance();
    const std::string oldTitle = app.Title;
    app.Title = "My Setup";
    // The exception's text has no full stop, while the helper looks for "Disk full." exactly, so
    // finding the window already proves that the stop was added.
    const BoxResult r = Answering("Disk full.", "OK", [&] {
        app.ShowException(Exception("Disk full"));
        return 0;
    });
    // Restored before the ASSERT, which would leave the test at once and keep the changed title
    // for later ones.
    app.Title = oldTitle;
    ASSERT_TRUE(r.window);
    EXPECT_EQ(r.window->Caption, "My Setup");
}

TEST(ApplicationWin32, ShowsNothingForTheSilentAbort) {
    // Returns at once; a box would wait for the helper, which finds none to answer.
    const BoxResult r = Answering("Operation aborted.", "OK", [&] {
        ui::TApplication::Instance().ShowException(EAbort());
        return 0;
    });
    EXPECT_FALSE(r.window);
}
