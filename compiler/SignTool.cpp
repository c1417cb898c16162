#include "compiler/SignTool.h"

#include <cstdio>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "compiler/Diagnostics.h"
#include "compiler/TableReader.h"

namespace vs {

namespace {

std::string Quote(const std::string& path)
{
#ifdef _WIN32
    return "\"" + path + "\"";
#else
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

} // namespace

std::string SignCommand(const std::string& tool, const std::filesystem::path& file)
{
#ifdef _WIN32
    const std::string path = file.string();
#else
    const std::string path = PathToUtf8(file);
#endif
    std::string cmd;
    for (size_t i = 0; i < tool.size(); ++i) {
        if (tool[i] == '$' && i + 1 < tool.size() && tool[i + 1] == 'f') {
            cmd += Quote(path);
            ++i;
        } else if (tool[i] == '$' && i + 1 < tool.size() && tool[i + 1] == '$') {
            cmd += '$';
            ++i;
        } else {
            cmd += tool[i];
        }
    }
    return cmd;
}

void SignFile(const std::string& tool, const std::filesystem::path& file)
{
    const std::string cmd = SignCommand(tool, file) + " 2>&1";
#ifdef _WIN32
    // cmd.exe drops the first and last quote of a line that starts with one.
    std::FILE* p = _popen(("\"" + cmd + "\"").c_str(), "r");
#else
    std::FILE* p = popen(cmd.c_str(), "r");
#endif
    if (!p)
        throw EProjectError("sign_tool: cannot run \"" + cmd + "\"");
    std::string output;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        output.append(buf, n);
#ifdef _WIN32
    const int status = _pclose(p);
#else
    const int raw = pclose(p);
    const int status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : raw;
#endif
    if (status != 0) {
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        throw EProjectError("sign_tool failed on \"" + PathToUtf8(file) + "\" (exit status " + std::to_string(status) +
                            ")" + (output.empty() ? "" : ":\n" + output));
    }
}

} // namespace vs
