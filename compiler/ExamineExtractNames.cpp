#include "compiler/ExamineExtractNames.h"

#include <cstring>

#include "compiler/CodePage.h"
#include "system/CmnFunc2.h"

namespace vs {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters Windows refuses in a file name; the separators are dealt with before.
bool IsForbiddenInName(unsigned char c) { return c < 0x20 || (c != 0 && std::strchr("<>:\"|?*\\/", c) != nullptr); }

std::string FoldCase(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Names that open a device wherever they are, whatever their extension.
bool IsDeviceName(const std::string& step)
{
    std::string base = step.substr(0, step.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    base = FoldCase(base);
    if (base == "con" || base == "prn" || base == "aux" || base == "nul" || base == "conin$" || base == "conout$")
        return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

// A constant kept as it is, but made a valid name: what it would expand to is not known here.
void AppendConstant(std::string& step, const std::string& constant, const TLeadBytes& leadBytes)
{
    for (size_t i = 0; i < constant.size();) {
        const size_t n = PathCharLength(constant, i + 1, leadBytes);
        if (n == 1 && IsForbiddenInName(static_cast<unsigned char>(constant[i])))
            step += '_';
        else
            step.append(constant, i, n);
        i += n;
    }
}

// The steps as stored (ANSI), split at separators outside constants.
std::vector<std::string> SplitOutsideConstants(const std::string& name, const TLeadBytes& leadBytes)
{
    std::vector<std::string> steps(1);
    for (size_t i = 0; i < name.size();) {
        if (name[i] == '{') {
            const size_t after = SkipPastConst(name, i + 1, leadBytes); // 1-based, 0 when unclosed
            if (after == 0)
                throw EUnsafeDestName("it has an unclosed constant");
            AppendConstant(steps.back(), name.substr(i, after - 1 - i), leadBytes);
            i = after - 1;
            continue;
        }
        const size_t n = PathCharLength(name, i + 1, leadBytes);
        if (n == 1 && IsSeparator(name[i]))
            steps.emplace_back();
        else
            steps.back().append(name, i, n);
        i += n;
    }
    return steps;
}

// One step in UTF-8, checked; empty when it drops out.
std::string CheckedStep(const std::string& ansi, uint32_t codePage)
{
    std::string step;
    try {
        step = AnsiToUtf8(ansi, codePage);
    } catch (const EConvertError&) {
        throw EUnsafeDestName("it is not valid text in code page " + std::to_string(codePage));
    }
    if (step.empty() || step == ".")
        return {};
    for (const char c : step) {
        if (c == ':')
            throw EUnsafeDestName("it names a drive or a file stream (\":\")");
        if (IsForbiddenInName(static_cast<unsigned char>(c)))
            throw EUnsafeDestName("it has a character that Windows does not allow in names");
    }
    // Windows drops trailing dots and spaces; doing the same here keeps the result alike on
    // every host and turns "..", "..." and ". ." into the empty step they really are.
    while (!step.empty() && (step.back() == '.' || step.back() == ' '))
        step.pop_back();
    if (step.empty())
        throw EUnsafeDestName("\"..\" would lead out of the output folder");
    if (IsDeviceName(step))
        throw EUnsafeDestName("\"" + step + "\" is a device name");
    return step;
}

} // namespace

std::vector<std::string> DestNameSteps(const std::string& destName, const TLeadBytes& leadBytes, uint32_t codePage)
{
    if (destName.empty())
        throw EUnsafeDestName("it is empty");
    if (IsSeparator(destName[0]))
        throw EUnsafeDestName("it is an absolute name");
    if (IsSeparator(destName.back()))
        throw EUnsafeDestName("it names a folder, not a file");
    std::vector<std::string> steps;
    std::string step;
    for (const std::string& raw : SplitOutsideConstants(destName, leadBytes)) {
        step = CheckedStep(raw, codePage);
        if (!step.empty())
            steps.push_back(step);
    }
    // "{app}\." is the folder itself.
    if (steps.empty() || step.empty())
        throw EUnsafeDestName("it names no file");
    return steps;
}

TExtractTargets::TTarget TExtractTargets::Add(const std::vector<std::string>& steps)
{
    TTarget target;
    std::string key;
    for (const std::string& step : steps) {
        if (!key.empty())
            key += '/';
        key += FoldCase(step);
        target.Steps.push_back(Spelling.emplace(key, step).first->second);
    }
    target.Replaces = !Files.insert(key).second;
    return target;
}

} // namespace vs
