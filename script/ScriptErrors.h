// The script engine's exceptions.
#pragma once
#include "system/Exceptions.h"

namespace vs::script {

// Compiled code that is damaged, hostile or does not fit the host: nothing of it ran.
class EScriptLoadError : public Exception {
public:
    using Exception::Exception;
};

// An error the engine itself found while running ("Type Mismatch", "divide by Zero", ...).
class EScriptEngineError : public Exception {
public:
    using Exception::Exception;
};

// An exception the script raised with RaiseException.
class EScriptException : public Exception {
public:
    using Exception::Exception;
};

} // namespace vs::script
