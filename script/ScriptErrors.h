// The script engine's exceptions.
#pragma once
#include <cstdint>

#include "script/ScriptExceptionClasses.h"
#include "system/Exceptions.h"

namespace vs::script {

// Compiled code that is damaged, hostile or does not fit the host: nothing of it ran.
class EScriptLoadError : public Exception {
public:
    using Exception::Exception;
};

// An error the engine itself found while running ("Type Mismatch", "divide by Zero", ...), with
// the script-visible class a handler sees it as.
class EScriptEngineError : public Exception {
public:
    explicit EScriptEngineError(std::string message, int32_t cls = ecException) : Exception(std::move(message)), Class(cls) {}
    int32_t Class;
};

// An exception the script raised (RaiseException, or raise EClass.Create(...)): while it is
// inside the engine, the handle of its exception object, else 0.
class EScriptException : public Exception {
public:
    explicit EScriptException(std::string message, int32_t cls = ecException, int64_t object = 0)
        : Exception(std::move(message)), Class(cls), Object(object) {}
    int32_t Class;
    int64_t Object;
};

} // namespace vs::script
