#include "compiler/DocCommand.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "compiler/ProjectKeys.h"
#include "compiler/ScriptDocs.h"
#include "compiler/TableReader.h"

namespace vs {

int RunDocCommand(int argc, char** argv)
{
    CLI::App app{"Writes a reference from the compiler's own tables", "vsc doc"};
    std::string which, out;
    app.add_option("reference", which,
                   "project (the project file's tables and keys) or scripting (the script language, events, "
                   "library and classes)")
        ->required()
        ->check(CLI::IsMember({"project", "scripting"}));
    app.add_option("-o,--output", out, "The file to write (default: standard output)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;
    }
    const std::string text = which == "project" ? ProjectFormatMarkdown() : ScriptingMarkdown();
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream f(PathFromUtf8(out), std::ios::binary);
    f << text;
    f.close();
    if (!f) {
        std::fprintf(stderr, "vsc: error: cannot write \"%s\"\n", out.c_str());
        return 2;
    }
    return 0;
}

} // namespace vs
