#include "install/ReplaceRules.h"

namespace vs::install {
namespace {

int CompareVersions(const TFileFacts& A, const TFileFacts& B) {
    if (A.VersionMS != B.VersionMS) return A.VersionMS < B.VersionMS ? -1 : 1;
    if (A.VersionLS != B.VersionLS) return A.VersionLS < B.VersionLS ? -1 : 1;
    return 0;
}

TReplaceVerdict Older(const TFileOptions& Options, const char* Rule) {
    return {Options.Contains(foPromptIfOlder) ? TReplaceDecision::AskKeepNewer : TReplaceDecision::Skip, Rule};
}

} // namespace

TReplaceVerdict JudgeReplace(const TFileOptions& Options, const TFileFacts& Source, const TFileFacts& Existing) {
    constexpr auto Skip = TReplaceDecision::Skip, Replace = TReplaceDecision::Replace;
    if (Options.Contains(foOnlyIfDoesntExist)) return {Skip, "only if it does not exist"};
    bool CompareTimes = false;
    const char* Rule = "neither file has a version";
    if (Options.Contains(foIgnoreVersion)) {
        CompareTimes = true;
        Rule = "versions ignored";
    } else if (Existing.VersionKnown) {
        if (!Source.VersionKnown) return Older(Options, "existing file has a version, the new one none");
        if (CompareVersions(Existing, Source) > 0) return Older(Options, "existing version newer");
        Rule = "new version newer";
        if (CompareVersions(Existing, Source) == 0) {
            Rule = "same version, replace same version";
            if (!Options.Contains(foReplaceSameVersion)) {
                if (!Options.Contains(foCompareTimeStamp)) return {Skip, "same version"};
                CompareTimes = true;
                Rule = "same version";
            }
        }
    } else {
        CompareTimes = !Source.VersionKnown;
        if (Source.VersionKnown) Rule = "existing file has no version";
    }
    if (CompareTimes && Options.Contains(foCompareTimeStamp)) {
        if (!Source.TimeKnown || !Existing.TimeKnown) return {Skip, "time stamp unknown"};
        if (Source.Time == Existing.Time) return {Skip, "same time stamp"};
        if (Existing.Time > Source.Time) return Older(Options, "existing time stamp newer");
        Rule = "new time stamp newer";
    }
    return {Replace, Rule};
}

TReplaceDecision DecideReplace(const TFileOptions& Options, const TFileFacts& Source, const TFileFacts& Existing) {
    return JudgeReplace(Options, Source, Existing).Decision;
}

} // namespace vs::install
