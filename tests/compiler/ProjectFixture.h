// A temporary project folder: the project text and its source files are written into it and the
// project is read from there, with "project.toml" as the file name in the diagnostics.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "compiler/ProjectReader.h"

namespace vs {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        Dir = std::filesystem::temp_directory_path() / ("vsc-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    void WriteFile(const std::string& name, const std::string& text)
    {
        const auto p = Dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    TProject Read(const std::string& toml)
    {
        WriteFile("project.toml", toml);
        Diag = TDiagnostics();
        return ReadProject(Dir / "project.toml", Diag, "project.toml");
    }

    std::filesystem::path Dir;
    TDiagnostics Diag;
};

} // namespace vs
