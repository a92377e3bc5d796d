// What `ovalmere check` reports: findings in the form compilers use, so editors can jump to them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// A place in a file of the device: its path from the device root, and a line and column
// counted from 1 (columns in characters).
struct TextPosition {
    std::string Path;
    int Line = 1;
    int Column = 1;
};

enum class Severity { Error, Warning, Note };

struct Finding {
    TextPosition At;
    Severity Level;
    std::string Message;
};

// The findings of one check, in the order they were made.
class FindingList {
public:
    void Add(const TextPosition& at, Severity level, std::string message);
    void Error(const TextPosition& at, std::string message) { Add(at, Severity::Error, std::move(message)); }
    void Warning(const TextPosition& at, std::string message) { Add(at, Severity::Warning, std::move(message)); }
    void Note(const TextPosition& at, std::string message) { Add(at, Severity::Note, std::move(message)); }

    bool HasError() const;
    const std::vector<Finding>& All() const { return Findings; }

    // One line each: "path:line:column: error|warning|note: message".
    void Print(std::ostream& out) const;

private:
    std::vector<Finding> Findings;
};
