/*
 * Goes through one settings or skin file and reports what the clock would ignore, cut or read
 * differently from how it looks. The constructor does all the work: it parses the meant text with
 * the clock's IniFile, looks at the lines before the first section, then at each section, and
 * passes the keys of the first [Main] on to CheckKey. Each key that isn't a repeat is kept in
 * Given, and a known one with a clean name goes on to the checks of its value. Node pointers lead
 * back to line and column through At, so the text must stay unchanged while the object lives.
 */
#include "CheckedFile.h"

#include "NearestKey.h"
#include "WideQuoted.h"

#include "platform/wide.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr const WCHAR* Main = TEXT("Main");
constexpr std::size_t ValueLength = 260; // the reader's buffer: 259 characters and a zero
constexpr std::size_t NumberLength = 20; // GetInt's buffer

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string Trimmed(std::u16string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

std::u16string NameOf(const IniNode& node)
{
    WCHAR name[ValueLength];
    node.CopyName(name, ValueLength);
    return name;
}

bool IsTextKind(KeyKind kind)
{
    // Numbers, flags and colours are converted when read, so blanks around them do no harm; in the
    // other kinds a blank becomes part of the value.
    return kind != KeyKind::Number && kind != KeyKind::Flag && kind != KeyKind::Colour;
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::string Hex6(COLORREF color)
{
    char text[8];
    // A COLORREF holds red in its lowest byte, so red and blue change places: 0x000080FF gives
    // FF8000.
    unsigned rgb = (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

} // namespace

CheckedFile::CheckedFile(const WrittenText& text, KeyFile file, std::string path, FindingList& findings)
    : Text(text)
    , File(file)
    , FilePath(std::move(path))
{
    // Set before the sections are checked, because the finding for a file without [Main] is placed
    // here.
    MainPosition.Path = FilePath;
    Parsed.Parse(Text.Text().c_str());
    CheckLinesBeforeSections(Parsed.FirstSection(), findings);
    CheckSections(findings);
}

TextPosition CheckedFile::At(const WCHAR* character) const
{
    // The difference is an offset into the meant text, so the pointer must come from a node of
    // Parsed; PlaceOf turns it into the place in the file as written.
    LinePlace place = Text.PlaceOf(static_cast<std::size_t>(character - Text.Text().c_str()));
    return { FilePath, place.Line, place.Column };
}

const GivenKey* CheckedFile::Find(std::u16string_view name) const
{
    // The reader compares names by their first 259 characters.
    std::u16string wanted(name.substr(0, ValueLength - 1));
    for (const GivenKey& given : Given) {
        if (_wcsicmp(given.Name.substr(0, ValueLength - 1).c_str(), wanted.c_str()) == 0)
            return &given;
    }
    return nullptr;
}

void CheckedFile::CheckLinesBeforeSections(const IniNode* firstSection, FindingList& findings) const
{
    // The reader keeps no trace of these lines, so they are found from the text.
    int sectionLine = firstSection ? At(firstSection->Begin).Line : static_cast<int>(Text.Lines().size()) + 1;
    for (int number = 1; number < sectionLine; ++number) {
        const WrittenLine& line = Text.Lines()[number - 1];
        std::u16string_view content = std::u16string_view(Text.Text()).substr(line.Start, line.Length);
        if (content.empty() || content[0] == u';')
            continue;
        // Without "=" find answers npos and the whole line is taken as the name.
        std::u16string name(content.substr(0, content.find(u'=')));
        findings.Warning({ FilePath, number, 1 },
            Quoted(name) + " stands before the first section; the clock ignores it (put it under [Main])");
    }
}

void CheckedFile::CheckSections(FindingList& findings)
{
    const IniNode* main = nullptr;
    bool anyKey = false;
    for (const IniNode* section = Parsed.FirstSection(); section; section = section->Next) {
        // Counts keys under any section, so that a file with sections but no keys gets no error
        // about a missing [Main].
        anyKey = anyKey || section->FirstChild;
        std::u16string name = NameOf(*section);
        TextPosition at = At(section->Begin);
        std::u16string_view line(section->Begin, section->End - section->Begin);
        if (_wcsicmp(name.c_str(), Main) == 0) {
            if (main) {
                findings.Warning(at,
                    "[Main] again; the clock reads only the first one (line " + std::to_string(MainPosition.Line)
                        + ") and ignores the keys below this one");
                // The keys of a repeated [Main] never reach CheckKey, so they can't pass for the
                // ones that count.
                continue;
            }
            main = section;
            MainPosition = at;
            for (const IniNode* key = section->FirstChild; key; key = key->Next)
                CheckKey(*key, findings);
            continue;
        }
        // Tells a misspelt [Main] from a section of another name: "[ Main ]" squeezes to "Main"
        // and earns a warning, while other names get just a note.
        std::u16string squeezed;
        for (char16_t c : line) {
            if (!IsBlank(c) && c != u'[' && c != u']')
                squeezed += c;
        }
        if (_wcsicmp(squeezed.c_str(), Main) == 0) {
            findings.Warning(at,
                "the section line " + Quoted(line) + " is not \"[Main]\"; the clock reads it as the section "
                    + Quoted(name) + " and ignores the keys below it");
        } else {
            findings.Note(at, "the clock reads only [Main]; it ignores the section " + Quoted(name));
        }
    }
    // MainPosition still has its first value here, the file's path without a place found for
    // [Main].
    if (!main && anyKey)
        findings.Error(MainPosition, "there is no [Main] section; the clock reads none of these keys");
}

void CheckedFile::CheckKey(const IniNode& node, FindingList& findings)
{
    GivenKey given;
    std::u16string_view line(node.Begin, node.End - node.Begin);
    // The first "=" splits the line, so in "Tap1=a=b" the value is "a=b".
    std::size_t equals = line.find(u'=');
    given.HasEquals = equals != std::u16string_view::npos;
    given.Name = line.substr(0, given.HasEquals ? equals : line.size());
    given.Value = given.HasEquals ? line.substr(equals + 1) : std::u16string_view();
    given.NameStart = node.Begin;
    // Without "=" this is the end of the line, which keeps the pointer inside the text.
    given.ValueStart = node.Begin + (given.HasEquals ? equals + 1 : line.size());
    given.NameAt = At(given.NameStart);
    given.ValueAt = At(given.ValueStart);

    // Must come before the push_back below, or each key would find itself. The names are compared
    // with their blanks, so "Color " doesn't repeat "Color".
    if (const GivenKey* first = Find(given.Name)) {
        findings.Warning(given.NameAt,
            Quoted(given.Name) + " is given again; the first one (line " + std::to_string(first->NameAt.Line)
                + ") counts and the clock ignores this one");
        return;
    }
    given.Key = FindSettingsKey(File, given.Name.c_str());
    // Unknown keys are kept too, so that a second line with the same unknown name is reported as a
    // repeat.
    Given.push_back(given);
    std::u16string trimmed = Trimmed(given.Name);
    // The lookup above takes the name as written; this one tells whether it would be a key without
    // the blanks around it.
    const SettingsKey* meant = FindSettingsKey(File, trimmed.c_str());

    // The order of the branches matters: the ones below read the first character of trimmed or of
    // the name, which needs a name that isn't empty.
    if (trimmed.empty()) {
        findings.Warning(given.NameAt, "the line has no key name before \"=\"; the clock ignores it");
    } else if (trimmed != given.Name && trimmed[0] == u'[') {
        findings.Warning(
            given.NameAt, "the section line starts with a blank; the clock reads it as a key, not a section");
    } else if (trimmed != given.Name && meant) {
        bool leading = IsBlank(given.Name[0]);
        // Without a leading blank, the trimmed length is the offset of the first blank after the
        // name: 5 for "Color =".
        TextPosition blankAt = leading ? given.NameAt : At(given.NameStart + trimmed.size());
        std::string where = leading ? " starts with a blank" : " has a blank before \"=\"";
        findings.Warning(blankAt,
            Quoted(given.Name) + where + "; the clock reads the key " + Quoted(given.Name) + " and ignores it");
    } else if (!given.Key) {
        // A name that belongs to the other kind of file is looked for before a similar one, since
        // an exact match there explains more than a guess.
        KeyFile other = File == KeyFile::Settings ? KeyFile::Skin : KeyFile::Settings;
        std::string message = Quoted(given.Name) + " is no key the clock knows";
        if (FindSettingsKey(other, trimmed.c_str()))
            message += " in this file; it belongs in "
                + std::string(other == KeyFile::Skin ? "the skin's skin.txt" : "Ovalmere.txt");
        else if (auto nearest = NearestKey(File, trimmed))
            message += "; did you mean " + Quoted(*nearest) + "?";
        else
            message += ", so it ignores it";
        if (!given.HasEquals)
            message += " (the line has no \"=\")";
        findings.Warning(given.NameAt, message);
    } else if (!given.HasEquals) {
        findings.Warning(given.NameAt,
            Quoted(given.Name) + " has no \"=\"; the clock reads it with an empty value"
                + (IsNumberKind(given.Key->Kind) ? ", that is 0" : ""));
    } else {
        CheckValue(given, findings);
    }
}

void CheckedFile::CheckValue(const GivenKey& given, FindingList& findings) const
{
    const std::u16string& value = given.Value;
    std::string name = Quoted(given.Name);
    // CheckKey calls this only for a key found in the table, so given.Key is never null here.
    bool text = IsTextKind(given.Key->Kind);
    if (!value.empty() && IsBlank(value[0])) {
        if (text)
            findings.Warning(given.ValueAt,
                name + " has a blank after \"=\"; the clock takes the value " + Quoted(value) + ", blank and all");
        else
            findings.Note(given.ValueAt, name + " has a blank after \"=\"; the clock skips it");
    }
    // A value of nothing but blanks already has its finding from the check above.
    if (!value.empty() && IsBlank(value.back()) && Trimmed(value) != u"") {
        TextPosition at = InValue(given, value.size() - 1);
        if (text)
            findings.Warning(at,
                "the value of " + name + " ends with a blank; the clock takes " + Quoted(value) + ", blank and all");
        else
            findings.Note(at, "the value of " + name + " ends with a blank; the clock reads it all the same");
    }
    // Points at the first character that is lost, at offset 259. Numbers are left out because
    // CheckNumber watches their shorter buffer.
    if (text && value.size() > ValueLength - 1) {
        findings.Warning(InValue(given, ValueLength - 1),
            "the value of " + name + " is " + std::to_string(value.size())
                + " characters long; the clock reads only its first " + std::to_string(ValueLength - 1));
    }
    if (IsNumberKind(given.Key->Kind))
        CheckNumber(given, findings);
    else if (given.Key->Kind == KeyKind::Colour)
        CheckColour(given, findings);
}

void CheckedFile::CheckNumber(const GivenKey& given, FindingList& findings) const
{
    LONG number = 0;
    // Asks the reader itself, so that the message gives the number the clock really gets; repeats
    // of a key don't come this far, so the line found is this one.
    Parsed.GetInt(Main, given.Name.c_str(), number);
    std::string clockReads = "; the clock reads " + std::to_string(number);
    std::u16string value = Trimmed(given.Value);
    // Steps over one sign; an empty value or a sign alone then leaves end at start and is no
    // number.
    std::size_t start = !value.empty() && (value[0] == u'+' || value[0] == u'-') ? 1 : 0;
    std::size_t end = start;
    while (end < value.size() && value[end] >= u'0' && value[end] <= u'9')
        ++end;
    if (end == start) {
        findings.Warning(given.ValueAt, Quoted(value) + " is no number" + clockReads);
        return;
    }
    // Something follows the digits, as in "12px", where end stops at 2 of 4 characters.
    if (end < value.size()) {
        findings.Warning(given.ValueAt, Quoted(value) + " is not a whole number" + clockReads);
        return;
    }
    // Differs when the reader's cut takes digits away: with 17 blanks before 123 the first 19
    // characters end in 12, while _wtol reads 123 from the whole value.
    if (_wtol(given.Value.c_str()) != number) {
        findings.Warning(given.ValueAt,
            "the clock reads only the first " + std::to_string(NumberLength - 1) + " characters of a number"
                + clockReads);
        return;
    }
    const SettingsKey& key = *given.Key;
    // Both limits belong to the range.
    if (number >= key.Lowest && number <= key.Highest)
        return;
    // The largest LONG as the upper limit means that there is none, so a number can only be too
    // low.
    std::string range = key.Highest == std::numeric_limits<LONG>::max()
        ? "below " + std::to_string(key.Lowest)
        : "outside " + std::to_string(key.Lowest) + "–" + std::to_string(key.Highest);
    findings.Warning(
        given.ValueAt, WideToUtf8(given.Name) + " " + std::to_string(number) + " is " + range + "; " + key.Beyond);
}

void CheckedFile::CheckColour(const GivenKey& given, FindingList& findings) const
{
    std::u16string value = Trimmed(given.Value);
    std::string reason;
    // Comes before the test for digits, which would also stop at "#" but give a less helpful
    // reason.
    if (!value.empty() && value[0] == u'#')
        reason = "write it without \"#\"";
    else if (auto bad = std::find_if_not(value.begin(), value.end(), IsHexDigit); bad != value.end())
        reason = Quoted(std::u16string(1, *bad)) + " is no hexadecimal digit";
    else if (value.size() != 6)
        reason = "it has " + std::to_string(value.size()) + " digits, not 6";
    else
        return;
    // A scratch target: the key's own Apply runs on default settings, so the message shows the
    // colour that the clock's code arrives at.
    ClockSettings used;
    LONG top = 0;
    LONG bottom = 0;
    SettingsTarget target { used, top, bottom, {} };
    given.Key->Apply(target, { given.Value.c_str(), 0 });
    findings.Warning(given.ValueAt,
        Quoted(given.Value) + " is no RRGGBB colour (" + reason + "); the clock uses " + Hex6(used.Color));
}
