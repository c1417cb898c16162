// The publisher's signing command (the project's sign_tool), run on each program the compile
// ships: "$f" stands for the file's path, quoted for the shell, "$$" for a "$".
#pragma once
#include <filesystem>
#include <string>

namespace vs {

// The command line for one file.
std::string SignCommand(const std::string& tool, const std::filesystem::path& file);

// Runs the command through the system's shell; EProjectError with the command's output when it
// fails.
void SignFile(const std::string& tool, const std::filesystem::path& file);

} // namespace vs
