/*
 * Collects findings in the order they are added and puts them in reading order only when they are
 * printed. Print sorts a copy, so the order that All gives stays as it was. HasError looks at the
 * level alone, so warnings and notes don't count for it.
 */
#include "Finding.h"

#include <algorithm>
#include <tuple>

namespace {

const char* SeverityName(Severity level)
{
    switch (level) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        return "note";
    }
    return "note";
}

} // namespace

void FindingList::Add(const TextPosition& at, Severity level, std::string message)
{
    Findings.push_back({ at, level, std::move(message) });
}

bool FindingList::HasError() const
{
    return std::any_of(
        Findings.begin(), Findings.end(), [](const Finding& finding) { return finding.Level == Severity::Error; });
}

void FindingList::Print(std::ostream& out) const
{
    // File by file in the order they were first named, and line by line within a file.
    std::vector<std::string> paths;
    for (const Finding& finding : Findings) {
        if (std::find(paths.begin(), paths.end(), finding.At.Path) == paths.end())
            paths.push_back(finding.At.Path);
    }
    // The sort key starts with the path's index in paths, not its spelling: when b.txt was named
    // first, its findings come before those of a.txt. Line and column decide within a file.
    auto order = [&](const Finding& finding) {
        auto path = std::find(paths.begin(), paths.end(), finding.At.Path) - paths.begin();
        return std::tuple(path, finding.At.Line, finding.At.Column);
    };
    std::vector<Finding> sorted = Findings;
    // Being stable, the sort leaves findings at the same position in the order they were added.
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](const Finding& a, const Finding& b) { return order(a) < order(b); });
    for (const Finding& finding : sorted) {
        out << finding.At.Path << ':' << finding.At.Line << ':' << finding.At.Column << ": "
            << SeverityName(finding.Level) << ": " << finding.Message << '\n';
    }
}
