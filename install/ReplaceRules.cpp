/*
 * Decides from facts gathered beforehand whether an existing file is replaced, with no file access
 * of its own. Versions come first; time stamps count only where versions do not settle it and
 * foCompareTimeStamp is set. Whatever no rule holds back is replaced.
 */
#include "install/ReplaceRules.h"

namespace vs::install {
namespace {

int CompareVersions(const TFileFacts& A, const TFileFacts& B) {
    if (A.VersionMS != B.VersionMS) return A.VersionMS < B.VersionMS ? -1 : 1;
    if (A.VersionLS != B.VersionLS) return A.VersionLS < B.VersionLS ? -1 : 1;
    return 0;
}

TReplaceDecision Older(const TFileOptions& Options) {
    return Options.Contains(foPromptIfOlder) ? TReplaceDecision::AskKeepNewer : TReplaceDecision::Skip;
}

} // namespace

TReplaceDecision DecideReplace(const TFileOptions& Options, const TFileFacts& Source, const TFileFacts& Existing) {
    if (Options.Contains(foOnlyIfDoesntExist)) return TReplaceDecision::Skip;
    bool CompareTimes = false;
    if (Options.Contains(foIgnoreVersion)) {
        CompareTimes = true;
    } else if (Existing.VersionKnown) {
        // A source without a version counts as older than an existing file that has one.
        if (!Source.VersionKnown || CompareVersions(Existing, Source) > 0) return Older(Options);
        if (CompareVersions(Existing, Source) == 0 && !Options.Contains(foReplaceSameVersion)) {
            if (!Options.Contains(foCompareTimeStamp)) return TReplaceDecision::Skip;
            CompareTimes = true;
        }
    } else {
        // Only the source having a version means replace; neither having one leaves it to the
        // times.
        CompareTimes = !Source.VersionKnown;
    }
    if (CompareTimes && Options.Contains(foCompareTimeStamp)) {
        if (!Source.TimeKnown || !Existing.TimeKnown || Source.Time == Existing.Time) return TReplaceDecision::Skip;
        if (Existing.Time > Source.Time) return Older(Options);
    }
    return TReplaceDecision::Replace;
}

} // namespace vs::install
