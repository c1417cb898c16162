// The readers of the project file's sections, each turning one TOML table into one model record.
#pragma once
#include <vector>

#include "compiler/Toml.h"

#include "compiler/NameRefs.h"
#include "compiler/Project.h"
#include "compiler/TableReader.h"
#include "script/ScriptEngine.h"

namespace vs {

struct TSectionContext {
    TReadContext& Ctx;
    TProject& Project;
    TNameRefs& Refs;
};

void ReadHeader(TReadContext& ctx, const toml::table& t, TProjectHeader& h);
// [code]: compiles the setup's script into h.CompiledCode.
void ReadCode(TReadContext& ctx, const toml::table& t, TProjectHeader& h);
// What the setup's scripts are compiled against: the library, types, constants and classes.
const script::THost& SetupScriptHost();
TProjectLanguage DefaultLanguage();
void ReadLanguage(TSectionContext& sc, const toml::table& t);
void ReadType(TSectionContext& sc, const toml::table& t);
void ReadComponent(TSectionContext& sc, const toml::table& t);
void ReadTask(TSectionContext& sc, const toml::table& t);
void ReadDir(TSectionContext& sc, const toml::table& t);
void ReadFile(TSectionContext& sc, const toml::table& t);
void ReadIcon(TSectionContext& sc, const toml::table& t);
void ReadIni(TSectionContext& sc, const toml::table& t);
void ReadRegistry(TSectionContext& sc, const toml::table& t);
void ReadDelete(TSectionContext& sc, const toml::table& t, std::string_view section, std::vector<TProjectDelete>& list);
void ReadRun(TSectionContext& sc, const toml::table& t, std::vector<TProjectRun>& list, bool uninstall);
// Sets HasChildren of components and tasks from their levels.
void FinishHierarchy(TProject& p);

// Shared by the entry readers.
std::string ReadNameList(TSectionContext& sc, TTableReader& r, std::string_view key, TNameKind kind);
std::string ReadCheck(TSectionContext& sc, TTableReader& r);
TProjectVersion ReadMinVersion(TSectionContext& sc, TTableReader& r);
TProjectVersion ReadOnlyBelowVersion(TTableReader& r);
void ReadConditions(TSectionContext& sc, TTableReader& r, TEntryConditions& when);
std::string ReadPermissions(TTableReader& r, bool registry);
uint16_t ParseHotKey(const std::string& text); // EConvertError on bad text

} // namespace vs
