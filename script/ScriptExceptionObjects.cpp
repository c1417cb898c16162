#include "script/ScriptExceptionObjects.h"

#include "script/ScriptErrors.h"

namespace vs::script {

namespace {

constexpr size_t MaxObjects = 1u << 20;

} // namespace

int64_t TExceptionObjects::New(int32_t cls, std::string message)
{
    if (Objects.size() >= MaxObjects) throw EOutOfMemory();
    const int64_t h = Next++;
    Objects.emplace(h, TExceptionObject{cls, std::move(message)});
    return h;
}

TExceptionObject* TExceptionObjects::Find(int64_t handle)
{
    const auto it = Objects.find(handle);
    return it == Objects.end() ? nullptr : &it->second;
}

TExceptionObject& TExceptionObjects::Get(int64_t handle)
{
    TExceptionObject* o = Find(handle);
    if (!o) throw EScriptEngineError("Access violation: the exception object is nil or freed", ecEAccessViolation);
    return *o;
}

} // namespace vs::script
