// The records of a setup data stream as JSON: every field of the header and of every entry, keyed
// by its field name, in stored order.
#pragma once
#include <cstdint>

#include "compiler/ExamineJson.h"
#include "setupdata/Struct.h"

namespace vs {

// Texts are converted from setupCodePage (language entries: from their own page) to UTF-8;
// binary texts (compiled code, messages files, permissions, DWORD and binary registry data)
// and the images are hex strings.
TJson HeaderToJson(const TSetupHeader& header, uint32_t setupCodePage);
// The 14 lists, keyed as `TSetupEntries` names them.
TJson EntriesToJson(const TSetupEntries& entries, uint32_t setupCodePage);

} // namespace vs
