// The text form of the registry: reading and writing "registry.reg".
#include "RegistryTree.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";

std::string Quote(std::u16string_view text)
{
    std::string quoted = "\"";
    for (char c : WideToUtf8(text)) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A REG_SZ value can be written as a quoted text when it is exactly one text and its zero,
// with nothing in it that would break the line.
std::optional<std::u16string> PlainText(const RegistryData& value)
{
    if (value.Type != REG_SZ || value.Bytes.size() < 2 || value.Bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.Bytes.size(); i += 2)
        text += static_cast<char16_t>(value.Bytes[i] | (value.Bytes[i + 1] << 8));
    if (text.back() != 0)
        return std::nullopt;
    text.pop_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (c < 0x20 || c == 0x7F || low
            || (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)))
            return std::nullopt;
        if (high)
            ++i;
    }
    return text;
}

std::string FormatValue(const RegistryData& value)
{
    std::string line = value.Name.empty() ? "@" : Quote(value.Name);
    line += '=';
    if (auto text = PlainText(value))
        return line + Quote(*text);
    char buffer[32];
    if (value.Type == REG_DWORD && value.Bytes.size() == 4) {
        DWORD number = value.Bytes[0] | (value.Bytes[1] << 8) | (value.Bytes[2] << 16) | (DWORD(value.Bytes[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        return line + buffer;
    }
    if (value.Type == REG_BINARY)
        line += "hex:";
    else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.Type);
        line += buffer;
    }
    for (std::size_t i = 0; i < value.Bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", value.Bytes[i]);
        line += buffer;
    }
    return line;
}

void SerializeNode(const RegistryNode& node, const std::u16string& path, std::string& out)
{
    out += "\r\n[" + WideToUtf8(path) + "]\r\n";
    for (const RegistryData& value : node.Values)
        out += FormatValue(value) + "\r\n";
    for (const auto& child : node.Children)
        SerializeNode(*child, path + u"\\" + child->Name, out);
}

// Reads a quoted text at text[at], undoing the \\ and \" escapes; at moves past it.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '"')
        return std::nullopt;
    std::string result;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return result;
        }
        if (c == '\\' && at + 1 < text.size())
            c = text[++at];
        result += c;
    }
    return std::nullopt;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<BYTE>> ReadHexBytes(std::string_view text)
{
    std::vector<BYTE> bytes;
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        if (at + 1 >= text.size() || HexDigit(text[at]) < 0 || HexDigit(text[at + 1]) < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])));
        at += 2;
        skipBlanks();
        if (at < text.size() && text[at] == ',')
            ++at;
        skipBlanks();
    }
    return bytes;
}

std::optional<RegistryData> ParseValue(std::string_view line)
{
    RegistryData value;
    std::size_t at = 0;
    if (line.substr(0, 1) == "@") {
        at = 1;
    } else {
        auto name = ReadQuoted(line, at);
        if (!name)
            return std::nullopt;
        value.Name = Utf8ToWide(*name);
    }
    if (at >= line.size() || line[at] != '=')
        return std::nullopt;
    std::string_view data = line.substr(at + 1);
    if (data.substr(0, 1) == "\"") {
        std::size_t quoteAt = 0;
        auto text = ReadQuoted(data, quoteAt);
        if (!text)
            return std::nullopt;
        value.Type = REG_SZ;
        for (char16_t c : Utf8ToWide(*text) + u'\0') {
            value.Bytes.push_back(static_cast<BYTE>(c));
            value.Bytes.push_back(static_cast<BYTE>(c >> 8));
        }
        return value;
    }
    if (data.substr(0, 6) == "dword:") {
        std::string digits(data.substr(6));
        if (digits.empty() || digits.size() > 8
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; }))
            return std::nullopt;
        DWORD number = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
        value.Type = REG_DWORD;
        value.Bytes = { BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24) };
        return value;
    }
    std::size_t colon = data.find(':');
    if (data.substr(0, 3) != "hex" || colon == std::string_view::npos)
        return std::nullopt;
    std::string_view kind = data.substr(3, colon - 3);
    if (kind.empty()) {
        value.Type = REG_BINARY;
    } else {
        if (kind.size() < 3 || kind.size() > 10 || kind.front() != '(' || kind.back() != ')')
            return std::nullopt;
        DWORD type = 0;
        for (char c : kind.substr(1, kind.size() - 2)) {
            if (HexDigit(c) < 0)
                return std::nullopt;
            type = type * 16 + HexDigit(c);
        }
        value.Type = type;
    }
    auto bytes = ReadHexBytes(data.substr(colon + 1));
    if (!bytes)
        return std::nullopt;
    value.Bytes = std::move(*bytes);
    return value;
}

// The lines of the text without their line ends and leading blanks, with a hex value that
// ends in a backslash joined to the next line (the way long values are wrapped).
std::vector<std::string> LogicalLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string pending;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        pending += line;
        if (!pending.empty() && pending.back() == '\\' && pending.find("=hex") != std::string::npos) {
            pending.pop_back();
            continue;
        }
        lines.push_back(std::move(pending));
        pending.clear();
    }
    if (!pending.empty())
        lines.push_back(std::move(pending));
    return lines;
}

} // namespace

RegistryTree RegistryTree::Parse(std::string_view text)
{
    RegistryTree tree;
    RegistryNode* current = nullptr;
    for (const std::string& line : LogicalLines(text)) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            auto names = SplitKeyPath(Utf8ToWide(std::string_view(line).substr(1, line.size() - 2)));
            current = nullptr;
            if (!names.empty()) {
                std::u16string root = names.front();
                names.erase(names.begin());
                current = tree.FindOrCreate(root, names);
            }
        } else if (current) {
            if (auto value = ParseValue(line))
                current->SetValue(std::move(*value));
        }
    }
    return tree;
}

std::string RegistryTree::Serialize() const
{
    std::string out(Header);
    out += "\r\n";
    for (const auto& root : Roots) {
        if (!root->Values.empty())
            out += "\r\n[" + WideToUtf8(root->Name) + "]\r\n";
        for (const RegistryData& value : root->Values)
            out += FormatValue(value) + "\r\n";
        for (const auto& child : root->Children)
            SerializeNode(*child, root->Name + u"\\" + child->Name, out);
    }
    return out;
}
