// Errors of the zlib-compressed setup data and file data.
#pragma once
#include "system/Exceptions.h"

namespace vs {

class EZlibError : public Exception {
public:
    using Exception::Exception;
};

class EZlibDataError : public EZlibError {
public:
    EZlibDataError() : EZlibError("zlib: Compressed data is corrupted") {}
};

class EZlibInternalError : public EZlibError {
public:
    explicit EZlibInternalError(int code)
        : EZlibError("zlib: Internal error. Code " + std::to_string(code)), Code(code) {}
    int Code;
};

} // namespace vs
