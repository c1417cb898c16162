// Whether an existing destination is replaced: versions first, time stamps where they tie.
#include <gtest/gtest.h>

#include "install/ReplaceRules.h"

using namespace vs;
using namespace vs::install;

namespace {

using D = TReplaceDecision;

// MS is compared before LS, and a higher number means a newer file. Time defaults to one shared
// value, so cases that don't mention times have equal ones.
TFileFacts Version(uint32_t MS, uint32_t LS = 0, uint64_t Time = 100) { return {true, MS, LS, true, Time}; }
TFileFacts NoVersion(uint64_t Time = 100) { return {false, 0, 0, true, Time}; }
TFileFacts Unknown() { return {}; }

// One row of the table: the options in force, the facts of both files and the decision they must
// lead to. Name is only printed when the row fails.
struct TCase {
    const char* Name;
    TFileOptions Options;
    TFileFacts Source, Existing;
    D Expected;
};

// The unsigned row has majors 32767 and 32768. Compared as signed numbers, 0x80000000 would be
// negative and the source would wrongly look newer. The other rows show the precedence:
// foOnlyIfDoesntExist beats even a newer source, foIgnoreVersion takes versions out of the
// decision, and foReplaceSameVersion settles a version tie before time stamps are looked at. A
// file with a version beats one without, whatever their times; times count only with
// foCompareTimeStamp, and foPromptIfOlder turns keeping a newer file into a question.
TEST(ReplaceRules, VersionsThenTimeStamps) {
    const TCase Cases[] = {
        {"newer source replaces", {}, Version(0x20000), Version(0x10000), D::Replace},
        {"older source is kept out", {}, Version(0x10000), Version(0x20000), D::Skip},
        {"older source with prompt asks", {foPromptIfOlder}, Version(0x10000), Version(0x20000), D::AskKeepNewer},
        {"unsigned: major 32768 is higher", {}, Version(0x7FFF0000), Version(0x80000000), D::Skip},
        {"least significant part decides", {}, Version(1, 5), Version(1, 4), D::Replace},
        {"same version is kept", {}, Version(1, 1), Version(1, 1), D::Skip},
        {"same version, same time: kept", {foCompareTimeStamp}, Version(1, 1, 50), Version(1, 1, 50), D::Skip},
        {"same version, older existing: replaced", {foCompareTimeStamp}, Version(1, 1, 60), Version(1, 1, 50),
         D::Replace},
        {"same version, newer existing: kept", {foCompareTimeStamp}, Version(1, 1, 50), Version(1, 1, 60), D::Skip},
        {"same version, newer existing, prompt", {foCompareTimeStamp, foPromptIfOlder}, Version(1, 1, 50),
         Version(1, 1, 60), D::AskKeepNewer},
        {"replace same version ignores times", {foReplaceSameVersion, foCompareTimeStamp}, Version(1, 1, 50),
         Version(1, 1, 60), D::Replace},
        {"source without version, existing with one", {}, NoVersion(), Version(1), D::Skip},
        {"existing without version, source with one", {foCompareTimeStamp}, Version(1, 0, 1), NoVersion(9),
         D::Replace},
        {"neither has a version: replaced", {}, NoVersion(1), NoVersion(9), D::Replace},
        {"neither has a version, compare times", {foCompareTimeStamp}, NoVersion(1), NoVersion(9), D::Skip},
        {"unknown source time skips", {foCompareTimeStamp}, Unknown(), NoVersion(9), D::Skip},
        {"ignore version compares times", {foIgnoreVersion, foCompareTimeStamp}, Version(1, 0, 9), Version(2, 0, 1),
         D::Replace},
        {"ignore version alone replaces", {foIgnoreVersion}, Version(1), Version(2), D::Replace},
        {"only if missing", {foOnlyIfDoesntExist, foIgnoreVersion}, Version(2), Version(1), D::Skip},
    };
    for (const TCase& C : Cases) EXPECT_EQ(DecideReplace(C.Options, C.Source, C.Existing), C.Expected) << C.Name;
}

} // namespace
