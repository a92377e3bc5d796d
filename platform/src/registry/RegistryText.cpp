// The text form of the registry: reading and writing "registry.reg".
#include "RegistryEncoding.h"
#include "RegistryTree.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

using namespace Platform;

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    // A text of blanks alone comes out empty: the min keeps the first cut within the text, and
    // npos + 1 wraps to 0 in the second.
    text.remove_prefix(std::min(text.find_first_not_of(Blanks), text.size()));
    text.remove_suffix(text.size() - (text.find_last_not_of(Blanks) + 1));
    return text;
}

std::string Quote(std::u16string_view text)
{
    std::string quoted = "\"";
    // Going byte by byte works because in UTF-8 each byte of a longer character is 0x80 or above,
    // so none looks like a backslash or a quote. C:\a becomes "C:\\a", which ReadQuoted undoes.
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
    // A quoted text reads back as whole two-byte characters and a zero, so an odd or too short
    // count of bytes is left to the hex form, which keeps it exactly.
    if (value.Type != REG_SZ || value.Bytes.size() < 2 || value.Bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.Bytes.size(); i += 2)
        text += static_cast<char16_t>(value.Bytes[i] | (value.Bytes[i + 1] << 8));
    if (text.back() != 0)
        return std::nullopt;
    text.pop_back();
    // A zero left inside is below 0x20 and fails here: 41 00 00 00 00 00 is "A" with two zeros, of
    // which one was taken off and the other sends the value to hex(1). Half a surrogate pair fails
    // too, having no form in UTF-8; a whole pair is stepped over at once.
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

// Makes the line of a value that carries no text from the file. The readable forms are tried first
// and hex takes the rest; ReadData has to read each form back to the same type and bytes.
std::string FormatValue(const RegistryData& value)
{
    std::string line = value.Name.empty() ? "@" : Quote(value.Name);
    line += '=';
    if (auto text = PlainText(value))
        return line + Quote(*text);
    char buffer[32];
    // A REG_DWORD that isn't four bytes long falls through to hex(4), which keeps its length. The
    // low byte comes first: 02 01 00 00 is written as dword:00000102.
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
        // Whatever follows a backslash is taken as it stands, so \n gives the letter n and \"
        // doesn't end the text. A backslash at the very end leaves the text without its closing
        // quote, and it is refused below.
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

std::optional<DWORD> ReadHexNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    DWORD number = 0;
    for (char c : digits) {
        if (HexDigit(c) < 0)
            return std::nullopt;
        number = number * 16 + static_cast<DWORD>(HexDigit(c));
    }
    return number;
}

// Reads pairs of digits, with blanks allowed between pairs. The comma may be missing or stand
// last, as when a wrapped value breaks off after one, and an empty text gives a value of no bytes.
// A lone digit or a second comma in a row, as in 01,,02, is refused.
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

// A value line's name (quoted, or "@" for the default value) and the text of its data.
struct ValueLine {
    // Empty for "@" and for a quoted empty name alike, so both mean the default value.
    std::u16string Name;
    std::string_view Data;
};

std::optional<ValueLine> SplitValueLine(std::string_view line)
{
    ValueLine value;
    std::size_t at = 0;
    if (line.starts_with('@')) {
        at = 1;
    } else {
        auto name = ReadQuoted(line, at);
        if (!name)
            return std::nullopt;
        value.Name = Utf8ToWide(*name);
    }
    while (at < line.size() && Blanks.find(line[at]) != std::string_view::npos)
        ++at;
    if (at >= line.size() || line[at] != '=')
        return std::nullopt;
    value.Data = Trimmed(line.substr(at + 1));
    return value;
}

// Data of a form such as "qword:…" that this registry doesn't read: a word and a colon.
bool IsUnknownForm(std::string_view data)
{
    std::size_t colon = data.find(':');
    return colon != std::string_view::npos && colon > 0
        && std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(colon),
            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == '_'; });
}

// Fills the value's type and bytes from its data; false when the data is malformed.
bool ReadData(std::string_view data, RegistryData& value)
{
    if (data.starts_with('"')) {
        std::size_t end = 0;
        auto text = ReadQuoted(data, end);
        if (!text || end != data.size())
            return false;
        value.Type = REG_SZ;
        // Stored low byte first with the closing zero, the shape PlainText looks for: "A" becomes
        // 41 00 00 00.
        for (char16_t c : Utf8ToWide(*text) + u'\0') {
            value.Bytes.push_back(static_cast<BYTE>(c));
            value.Bytes.push_back(static_cast<BYTE>(c >> 8));
        }
        return true;
    }
    if (data.starts_with("dword:")) {
        auto number = ReadHexNumber(data.substr(6));
        if (!number)
            return false;
        value.Type = REG_DWORD;
        value.Bytes = { BYTE(*number), BYTE(*number >> 8), BYTE(*number >> 16), BYTE(*number >> 24) };
        return true;
    }
    std::size_t colon = data.find(':');
    if (data.starts_with("hex") && colon != std::string_view::npos) {
        // Nothing between hex and the colon means REG_BINARY, (2) means type 2, and (10) means
        // type 16, as the number is hexadecimal. Anything else, such as () or a bare 2, makes the
        // value malformed rather than an unknown form.
        std::string_view kind = data.substr(3, colon - 3);
        std::optional<DWORD> type = REG_BINARY;
        if (!kind.empty())
            type = kind.size() > 2 && kind.front() == '(' && kind.back() == ')'
                ? ReadHexNumber(kind.substr(1, kind.size() - 2))
                : std::nullopt;
        auto bytes = ReadHexBytes(data.substr(colon + 1));
        if (!type || !bytes)
            return false;
        value.Type = *type;
        value.Bytes = std::move(*bytes);
        return true;
    }
    // This counts as read though neither type nor bytes are set: TakeValue keeps the line's text
    // for writing back, and FindValue answers null for the name.
    if (IsUnknownForm(data)) {
        value.Line = RegistryLine::Unknown;
        return true;
    }
    return false;
}

// One pass over the lines, each key found through the indexes of the keys above it, so
// that a parse takes time in proportion to the text.
class RegistryParser {
public:
    explicit RegistryParser(DecodedRegistry decoded)
        : Text(std::move(decoded.Text))
    {
        Result.Tree.Encoding = decoded.Encoding;
        Result.Problem = std::move(decoded.Problem);
        // The first line end decides for the whole file; without one, LineEnd keeps its default. A
        // newline at 0 is tested first because no character stands before it.
        std::size_t newline = Text.find('\n');
        if (newline != std::string::npos && (newline == 0 || Text[newline - 1] != '\r'))
            Result.Tree.LineEnd.assign(1, '\n');
    }

    ParsedRegistry Run()
    {
        std::string_view text = Text;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++LineNumber;
            // Stray carriage returns before a line end are part of no line: a line kept as
            // text (a comment) must write back as it reads.
            while (line.ends_with('\r'))
                line.remove_suffix(1);
            TakeLine(line);
        }
        if (!Wrapped.empty())
            FinishWrapped();
        // Comments after the last key's values end its part of the file.
        KeepPendingComments();
        // A file of no lines had no first line either: it is written back without one.
        if (!SeenLine)
            Result.Tree.Header.clear();
        return std::move(Result);
    }

private:
    // Notes the problem and lets the parse go on, so that the good lines can still be read. The
    // first one noted stays, and one from the decoding is there before any of these. Load marks
    // such a file as not to be written, so lines left out of the tree stay in the file.
    void Fail(std::size_t line, std::string what)
    {
        if (!Result.Problem)
            Result.Problem = RegistryProblem { line, std::move(what) };
    }

    void TakeLine(std::string_view line)
    {
        std::string_view trimmed = Trimmed(line);
        // A long hex value goes on over lines that end in a backslash.
        if (!Wrapped.empty()) {
            Wrapped += Result.Tree.LineEnd;
            Wrapped += line;
            Joined += trimmed;
            if (Joined.ends_with('\\'))
                Joined.pop_back();
            else
                FinishWrapped();
            return;
        }
        if (trimmed.empty())
            return;
        // Blank lines don't count as the first. When the first line is no known heading, the
        // tree's own is cleared, so that writing doesn't add a line the file never had.
        bool first = !SeenLine;
        SeenLine = true;
        if (first && (trimmed == "Windows Registry Editor Version 5.00" || trimmed == "REGEDIT4")) {
            Result.Tree.Header = line;
            return;
        }
        if (first)
            Result.Tree.Header.clear();
        if (trimmed.starts_with(';'))
            return TakeComment(line);
        if (trimmed.starts_with('['))
            return TakeKey(trimmed);
        auto value = SplitValueLine(trimmed);
        // Hex data alone goes on over lines; a backslash at the end of other data, such as an
        // unclosed quoted text, doesn't swallow the next line.
        if (value && value->Data.starts_with("hex") && trimmed.ends_with('\\')) {
            WrappedLine = LineNumber;
            Wrapped = line;
            Joined = trimmed.substr(0, trimmed.size() - 1);
            return;
        }
        TakeValue(line, trimmed);
    }

    void FinishWrapped()
    {
        // The kept lines and the joined one go in together, with the line the value began on for
        // any problem. Clearing comes last because TakeValue gets views of both, and an empty
        // Wrapped tells TakeLine that no value is open.
        TakeValue(Wrapped, Joined, WrappedLine);
        Wrapped.clear();
        Joined.clear();
    }

    // A comment after a key's line waits for what follows it: among the key's values it
    // stays in its place there, above another key's line it goes with that key.
    void TakeComment(std::string_view line)
    {
        if (SeenKey)
            PendingComments.emplace_back(line);
        else
            Result.Tree.Prelude.emplace_back(line);
    }

    void KeepPendingComments()
    {
        if (Current) {
            for (std::string& comment : PendingComments)
                Current->AddComment(std::move(comment));
        }
        PendingComments.clear();
    }

    void TakeKey(std::string_view line)
    {
        SeenKey = true;
        Current = nullptr;
        if (!line.ends_with(']'))
            return Fail(LineNumber, "a key's name must end in ']'");
        std::u16string path = JoinKeyPath(Utf8ToWide(line.substr(1, line.size() - 2)));
        std::u16string_view root;
        KeyNames names(path);
        if (!names.Next(root) || !Result.Tree.Root(root))
            return Fail(LineNumber,
                "a key must be below HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS");
        std::u16string_view below = std::u16string_view(path).substr(std::min(root.size() + 1, path.size()));
        if (KeyDepth(below) > MaxKeyDepth)
            return Fail(LineNumber, "a key deeper than " + std::to_string(MaxKeyDepth) + " levels");
        if (HasControlCharacter(below))
            return Fail(LineNumber, "a key name with a control character");
        if (!IsValidKeyPath(below))
            return Fail(LineNumber, "a key name longer than " + std::to_string(MaxKeyNameLength) + " characters");
        Current = Result.Tree.FindOrCreate(root, below);
        if (Current->FileOrder == 0)
            Current->FileOrder = ++KeyLines;
        for (std::string& comment : PendingComments)
            Current->Leading.push_back(std::move(comment));
        PendingComments.clear();
    }

    void TakeValue(std::string_view raw, std::string_view line, std::size_t number = 0)
    {
        number = number ? number : LineNumber;
        if (!Current) {
            if (!SeenKey)
                Fail(number, "a value before the first key");
            return;
        }
        auto split = SplitValueLine(line);
        if (!split)
            return Fail(number, "neither a key, a value nor a comment");
        RegistryData value;
        value.Name = std::move(split->Name);
        if (!IsValidValueName(value.Name))
            return Fail(number, "a value name longer than " + std::to_string(MaxValueNameLength) + " characters");
        if (!ReadData(split->Data, value))
            return Fail(number, "a value whose data can't be read");
        value.Text = raw;
        KeepPendingComments();
        Current->SetValue(std::move(value));
    }

    std::string Text;
    ParsedRegistry Result;
    RegistryNode* Current = nullptr;
    std::size_t LineNumber = 0;
    bool SeenLine = false;
    bool SeenKey = false;
    std::size_t KeyLines = 0;
    std::vector<std::string> PendingComments;
    std::string Wrapped; // the lines of a value that goes on, as they are
    std::string Joined; // the same joined into one
    std::size_t WrappedLine = 0;
};

// One key's part of the file: the comments that introduce it, its own line and its values.
struct Section {
    std::size_t FileOrder;
    std::string Text;
};

void AddSection(
    const RegistryNode& node, const std::string& path, const std::string& lineEnd, std::vector<Section>& sections)
{
    std::string out = lineEnd;
    for (const std::string& comment : node.Leading)
        out += comment + lineEnd;
    out += "[" + path + "]" + lineEnd;
    for (const RegistryData& value : node.Values)
        out += (value.Text.empty() ? FormatValue(value) : value.Text) + lineEnd;
    sections.push_back({ node.FileOrder, std::move(out) });
}

// A key is written with a line of its own when it has values, comments or a line in the
// file, or nothing below it; otherwise it is there through the keys below it. The path
// grows and shrinks in place, so that a deep tree costs no more than its text.
void AddSections(
    const RegistryNode& node, std::string& path, const std::string& lineEnd, std::vector<Section>& sections)
{
    if (!node.Values.empty() || node.Children.empty() || node.FileOrder != 0 || !node.Leading.empty())
        AddSection(node, path, lineEnd, sections);
    for (const auto& child : node.Children) {
        std::size_t length = path.size();
        path += '\\';
        path += WideToUtf8(child->Name);
        AddSections(*child, path, lineEnd, sections);
        path.resize(length);
    }
}

} // namespace

namespace Platform {

ParsedRegistry ParseRegistry(std::string_view bytes)
{
    return RegistryParser(DecodeRegistry(bytes)).Run();
}

std::string RegistryTree::Serialize() const
{
    std::string out;
    if (!Header.empty())
        out += Header + LineEnd;
    for (const std::string& comment : Prelude)
        out += comment + LineEnd;
    std::vector<Section> sections;
    for (const auto& root : Roots) {
        std::string path = WideToUtf8(root->Name);
        // A root alone is written only when the file had it.
        if (!root->Values.empty() || root->FileOrder != 0 || !root->Leading.empty())
            AddSection(*root, path, LineEnd, sections);
        for (const auto& child : root->Children) {
            std::string below = path + '\\' + WideToUtf8(child->Name);
            AddSections(*child, below, LineEnd, sections);
        }
    }
    // The keys of the file in its order, then those made since, in the tree's.
    std::stable_sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
        auto place = [](const Section& section) {
            return section.FileOrder ? section.FileOrder : std::numeric_limits<std::size_t>::max();
        };
        return place(a) < place(b);
    });
    for (const Section& section : sections)
        out += section.Text;
    return out;
}

std::string EncodeRegistry(const RegistryTree& tree)
{
    return EncodeRegistryText(tree.Serialize(), tree.Encoding);
}

} // namespace Platform
