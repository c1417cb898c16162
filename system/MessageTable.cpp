#include "system/MessageTable.h"

#include <optional>
#include <utility>

#include "system/Exceptions.h"

namespace vs {

namespace {

TMessageTexts& Table() {
    static TMessageTexts table;
    return table;
}

constexpr int kMsgBoxTypeCount = 4;
std::array<std::optional<std::string>, kMsgBoxTypeCount>& Captions() {
    static std::array<std::optional<std::string>, kMsgBoxTypeCount> captions;
    return captions;
}

size_t CheckedIndex(TSetupMessageID id) {
    if (id >= kSetupMessageCount) throw Exception("Invalid message ID " + std::to_string(int(id)));
    return id;
}

} // namespace

const std::string& SetupMessage(TSetupMessageID id) { return Table()[CheckedIndex(id)]; }

void SetSetupMessage(TSetupMessageID id, std::string text) { Table()[CheckedIndex(id)] = std::move(text); }

void ClearSetupMessages() { Table() = TMessageTexts(); }

void ReplaceSetupMessages(TMessageTexts texts) { Table() = std::move(texts); }

std::string FmtMessage(std::string_view text, std::span<const std::string> args) {
    const size_t n = args.size() < 9 ? args.size() : 9;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t percent = text.find('%', pos);
        if (percent == std::string_view::npos || percent + 1 == text.size()) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, percent - pos));
        const char c = text[percent + 1];
        if (c >= '1' && static_cast<size_t>(c - '0') <= n) {
            result += args[static_cast<size_t>(c - '1')];
            pos = percent + 2;
        } else {
            result += '%';
            // "%%" is one percent sign; any other character is scanned again as ordinary text.
            pos = c == '%' ? percent + 2 : percent + 1;
        }
    }
    return result;
}

std::string FmtSetupMessage(TSetupMessageID id, std::span<const std::string> args) {
    return FmtMessage(SetupMessage(id), args);
}

std::string FmtSetupMessage1(TSetupMessageID id, const std::string& arg1) {
    return FmtMessage(SetupMessage(id), std::span<const std::string>(&arg1, 1));
}

void SetMessageBoxCaption(TMsgBoxType typ, std::string caption) {
    if (typ < kMsgBoxTypeCount) Captions()[typ] = std::move(caption);
}

void ResetMessageBoxCaptions() { Captions() = {}; }

std::string MsgBoxCaption(TMsgBoxType typ, const std::string& caption) {
    static constexpr const char* kStandard[kMsgBoxTypeCount] = {"Information", "Confirm", "Error", "Error"};
    if (!caption.empty()) return caption;
    if (typ >= kMsgBoxTypeCount) return kStandard[mbError];
    if (const auto& set = Captions()[typ]) return *set;
    return kStandard[typ];
}

uint32_t MsgBoxIconFlag(TMsgBoxType typ) {
    static constexpr uint32_t kIcons[kMsgBoxTypeCount] = {0x40, 0x20, 0x30, 0x10};
    return typ < kMsgBoxTypeCount ? kIcons[typ] : 0;
}

} // namespace vs
