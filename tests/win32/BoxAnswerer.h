// Answers message boxes of this process from a thread of its own, for tests that call code
// which may show one (the main thread is inside the box's loop meanwhile).
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "Harness.h"

namespace vs::test {

// Answers the next message box this process shows with Button, from a thread of its own (the
// main thread is inside the box's loop), and keeps its text.
class TBoxAnswerer {
public:
    explicit TBoxAnswerer(std::string button)
        : Button(std::move(button)), Worker([this] {
              for (int i = 0; i < 400 && !Stop; ++i) {
                  for (const auto& w : ProcessWindows(GetCurrentProcessId()))
                      if (w.IsMessageBox() && !w.Buttons.empty()) {
                          Sleep(50);
                          auto box = ReadWindow(w.Handle);
                          Text = box.Text();
                          PressButton(box, Button);
                          return;
                      }
                  Sleep(25);
              }
          }) {}
    ~TBoxAnswerer() { Answered(); }
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;
    // The text of the box answered, empty when none appeared; waits for the worker to finish.
    std::string Answered() {
        Stop = true;
        if (Worker.joinable()) Worker.join();
        return Text;
    }

private:
    std::string Button, Text;
    std::atomic<bool> Stop{false};
    std::thread Worker;
};

} // namespace vs::test
