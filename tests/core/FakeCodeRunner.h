// A script runner for tests: functions are C++ callables registered by name, every call is
// recorded, and a missing must-exist function counts a script-error box as the real runner
// shows one (returning the default, not raising).
#pragma once
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "run/CodeRunner.h"

namespace vs::test {

class TFakeCodeRunner : public setup::TCodeRunner {
public:
    using TArgs = setup::TCodeArguments;

    struct TCall {
        std::string Name;
        TArgs Args;
    };

    void AddProcedure(const std::string& name, std::function<void(const TArgs&)> f) { Procedures[Upper(name)] = std::move(f); }
    void AddBoolean(const std::string& name, std::function<bool(const TArgs&)> f) { Booleans[Upper(name)] = std::move(f); }
    void AddString(const std::string& name, std::function<std::string(const TArgs&)> f) { Strings[Upper(name)] = std::move(f); }

    bool ScriptFunctionExists(const std::string& name) override {
        const std::string n = Upper(name);
        return Procedures.count(n) || Booleans.count(n) || Strings.count(n);
    }
    void CallProcedure(const std::string& name, const TArgs& args, bool mustExist) override {
        Calls.push_back({name, args});
        if (auto it = Procedures.find(Upper(name)); it != Procedures.end()) it->second(args);
        else Missing(mustExist);
    }
    bool CallBooleanFunction(const std::string& name, const TArgs& args, bool mustExist, bool def) override {
        Calls.push_back({name, args});
        if (auto it = Booleans.find(Upper(name)); it != Booleans.end()) return it->second(args);
        Missing(mustExist);
        return def;
    }
    std::string CallStringFunction(const std::string& name, const TArgs& args, bool mustExist,
                                   const std::string& def) override {
        Calls.push_back({name, args});
        if (auto it = Strings.find(Upper(name)); it != Strings.end()) return it->second(args);
        Missing(mustExist);
        return def;
    }

    // The string value of argument i of a call (empty when it is not a string).
    static std::string StringArg(const TArgs& args, size_t i) {
        if (i >= args.size()) return {};
        const auto* s = std::get_if<std::string>(&args[i].Value);
        return s ? *s : std::string();
    }

    std::vector<TCall> Calls;
    int ScriptErrorsShown = 0; // "Could not call proc" boxes

private:
    static std::string Upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    void Missing(bool mustExist) {
        if (mustExist) ++ScriptErrorsShown;
    }

    std::map<std::string, std::function<void(const TArgs&)>> Procedures;
    std::map<std::string, std::function<bool(const TArgs&)>> Booleans;
    std::map<std::string, std::function<std::string(const TArgs&)>> Strings;
};

} // namespace vs::test
