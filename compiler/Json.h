// A small JSON value tree with a writer and a strict reader, for `vsc inspect` and its tests.
// Strings hold UTF-8 and pass through as they are (only quotes, backslashes and control
// characters are escaped); objects keep their keys in insertion order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "system/Exceptions.h"

namespace vs {

class TJsonValue;
using TJsonArray = std::vector<TJsonValue>;
using TJsonMember = std::pair<std::string, TJsonValue>;

// An object: members in the order they were added. Adding a key twice replaces its value.
class TJsonObject {
public:
    TJsonValue& Add(std::string key, TJsonValue value);
    // The member's value, or null when there is none.
    const TJsonValue* Find(std::string_view key) const;
    const std::vector<TJsonMember>& Members() const { return Items; }
    size_t Size() const; // defined below, where the member type is complete
    bool operator==(const TJsonObject&) const;

private:
    std::vector<TJsonMember> Items;
};

// A text that is not valid JSON, or a value of another type than asked for.
class EJsonError : public Exception {
public:
    using Exception::Exception;
};

class TJsonValue {
public:
    TJsonValue() = default; // null
    TJsonValue(std::nullptr_t) {}
    TJsonValue(bool v) : V(v) {}
    TJsonValue(int v) : V(static_cast<int64_t>(v)) {}
    TJsonValue(long v) : V(static_cast<int64_t>(v)) {}
    TJsonValue(long long v) : V(static_cast<int64_t>(v)) {}
    TJsonValue(unsigned v) : V(static_cast<int64_t>(v)) {}
    TJsonValue(unsigned long v) { SetUnsigned(v); }
    TJsonValue(unsigned long long v) { SetUnsigned(v); }
    TJsonValue(double v) : V(v) {}
    TJsonValue(const char* v) : V(std::string(v)) {}
    TJsonValue(std::string v) : V(std::move(v)) {}
    TJsonValue(std::string_view v) : V(std::string(v)) {}
    TJsonValue(TJsonArray v) : V(std::make_shared<TJsonArray>(std::move(v))) {}
    TJsonValue(TJsonObject v) : V(std::make_shared<TJsonObject>(std::move(v))) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(V); }
    bool IsBool() const { return std::holds_alternative<bool>(V); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(V) || std::holds_alternative<uint64_t>(V); }
    // An integer above INT64_MAX, which only the unsigned form holds.
    bool IsLargeUnsigned() const { return std::holds_alternative<uint64_t>(V); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(V); }
    bool IsString() const { return std::holds_alternative<std::string>(V); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<TJsonArray>>(V); }
    bool IsObject() const { return std::holds_alternative<std::shared_ptr<TJsonObject>>(V); }

    // The value as that type; EJsonError when it is another.
    bool AsBool() const;
    int64_t AsInt() const;     // also for an unsigned value that fits
    uint64_t AsUInt() const;   // also for a non-negative signed value
    double AsDouble() const;
    const std::string& AsString() const;
    const TJsonArray& AsArray() const;
    TJsonArray& AsArray();
    const TJsonObject& AsObject() const;
    TJsonObject& AsObject();

    // Member access of an object; EJsonError when this is no object or the key is missing.
    const TJsonValue& operator[](std::string_view key) const;
    // Element access of an array; EJsonError when this is no array or i is out of range.
    const TJsonValue& operator[](size_t i) const;
    bool Has(std::string_view key) const { return IsObject() && AsObject().Find(key) != nullptr; }

    bool operator==(const TJsonValue& o) const;

private:
    template <class U>
    void SetUnsigned(U v) {
        if (v <= static_cast<U>(INT64_MAX)) V = static_cast<int64_t>(v);
        else V = static_cast<uint64_t>(v);
    }
    // uint64_t only holds values above INT64_MAX, so equal numbers have one representation.
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, std::shared_ptr<TJsonArray>,
                 std::shared_ptr<TJsonObject>>
        V;
};

// The JSON text of a value; indent > 0 lays it out over lines with that many spaces per level.
inline size_t TJsonObject::Size() const { return Items.size(); }

std::string WriteJson(const TJsonValue& value, int indent = 2);
// Parses one JSON value (RFC 8259) with nothing but white space after it; EJsonError otherwise.
TJsonValue ParseJson(std::string_view text);

} // namespace vs
