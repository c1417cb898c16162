// A small console program for the restart test: it queues restart operations through the
// system helpers and reports what they see, so that a shell script can restart Wine between.
//
//   restart_tool platform                  prints "nt" or "9x"
//   restart_tool schedule-replace SRC DST  queues moving SRC onto DST
//   restart_tool schedule-delete FILE      queues deleting FILE
//   restart_tool list                      prints the names of the queued operations, one a line
//   restart_tool snapshot                  prints the snapshot's size and CRC
// Exit code 0 on success, 1 on a failure (its text on stderr), 2 on bad usage.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/RestartReplace.h"

using namespace vs;

namespace {

int Usage() {
    std::fputs("usage: restart_tool platform | schedule-replace SRC DST | schedule-delete FILE | list | snapshot\n",
               stderr);
    return 2;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (command == "platform" && args.size() == 1) {
        std::puts(UsingWinNT() ? "nt" : "9x");
    } else if (command == "schedule-replace" && args.size() == 3) {
        RestartReplace(args[1], args[2]);
    } else if (command == "schedule-delete" && args.size() == 2) {
        RestartReplace(args[1], "");
    } else if (command == "list" && args.size() == 1) {
        EnumFileReplaceOperationsFilenames([](const std::string& name, void*) { std::puts(name.c_str()); }, nullptr);
    } else if (command == "snapshot" && args.size() == 1) {
        TPendingRenamesSnapshot s = GetPendingRenamesSnapshot();
        std::printf("%u %08x\n", s.Size, s.CRC);
    } else {
        return Usage();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        AssignSetupMessages(EnglishMessagesFile()); // error texts
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "restart_tool: %s\n", e.what());
        return 1;
    }
}
