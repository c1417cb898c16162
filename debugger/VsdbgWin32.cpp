// vsdbg, the debugger host of Vell Setup: runs a setup under the debugger connection and takes
// commands from standard input or a command file.
//   vsdbg [--commands FILE] [--debug-info FILE.dbg] SETUP.EXE [setup's arguments]
// Exit code: setup's own; 100 when vsdbg itself fails (arguments, files, setup not started).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "debugger/DebuggerSessionWin32.h"
#include "system/Exceptions.h"
#include "system/SystemLibrary.h"

namespace {

constexpr int ExitFailed = 100;

const char* const Usage =
    "usage: vsdbg [--commands FILE] [--debug-info FILE.dbg] SETUP.EXE [setup's arguments]\n"
    "\n"
    "Runs SETUP.EXE under the debugger (it is started with /DEBUGWND=) and prints each notification as\n"
    "one line: \"line FILE:LINE\" for a script line setup reaches, \"passing FILE:LINE\" for one inside a\n"
    "function stepped over, \"entry KIND NUMBER\" for an entry setup is about to process (numbered in the\n"
    "project's order of its kind), \"error FILE:LINE: TEXT\" for a script error; \"[paused]\" marks a pause.\n"
    "Commands come from FILE or standard input: first break points, up to step, next or continue; then at\n"
    "each pause until setup goes on. When the commands run out, vsdbg detaches and setup runs on.\n"
    "\n"
    "--debug-info FILE.dbg  the script's debug information (vsc --debug-info FILE.dbg); default:\n"
    "                       setup.dbg beside SETUP.EXE when it exists\n"
    "--commands FILE        the commands (default: standard input)\n"
    "\n"
    "Commands:\n";

std::string ReadFileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (!in) throw vs::Exception("cannot read \"" + name + "\"");
    return s.str();
}

bool FileExists(const std::string& name)
{
    const DWORD a = GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The arguments after the setup program, quoted as needed.
std::string Quote(const std::string& a)
{
    return a.find_first_of(" \t\"") == std::string::npos && !a.empty() ? a : "\"" + a + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    vs::HardenDllSearch();
    std::string commands, debugInfo, setup, arguments;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s%s", Usage, vs::debugger::CommandHelp());
            return 0;
        }
        if ((a == "--commands" || a == "--debug-info") && i + 1 < argc) {
            (a == "--commands" ? commands : debugInfo) = argv[++i];
            continue;
        }
        if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "vsdbg: unknown option %s (vsdbg --help)\n", a.c_str());
            return ExitFailed;
        }
        break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "%s", Usage);
        return ExitFailed;
    }
    setup = argv[i++];
    for (; i < argc; ++i) arguments += (arguments.empty() ? "" : " ") + Quote(argv[i]);
    try {
        if (debugInfo.empty()) {
            const size_t slash = setup.find_last_of("\\/");
            const std::string beside = (slash == std::string::npos ? "" : setup.substr(0, slash + 1)) + "setup.dbg";
            if (FileExists(beside)) debugInfo = beside;
        }
        std::FILE* in = stdin;
        if (!commands.empty() && !(in = std::fopen(commands.c_str(), "r"))) throw vs::Exception("cannot read \"" + commands + "\"");
        vs::debugger::TSession session(in, stdout, debugInfo.empty() ? std::string() : ReadFileBytes(debugInfo));
        const DWORD code = session.Run(setup, arguments);
        if (in != stdin) std::fclose(in);
        return static_cast<int>(code);
    } catch (const vs::Exception& e) {
        std::fprintf(stderr, "vsdbg: %s\n", e.Message.c_str());
        return ExitFailed;
    }
}
