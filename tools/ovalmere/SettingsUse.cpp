/*
 * Finds settings that can be read but do nothing, or something unexpected, once the clock puts
 * them to use. CheckSettingsUse passes the same file and settings to one check after another: the
 * file tells what was written and where, the settings tell the value in effect, and the findings
 * collect in one list. Tap commands, whether of a grid cell or of one of the two halves, go
 * through CheckCommand, which asks the device layer what a command would start.
 */
#include "SettingsUse.h"

#include "3-face/DateText.h"
#include "FontCheck.h"
#include "WideQuoted.h"
#include "WorldClockCheck.h"

#include "platform/device.h"
#include "platform/locale.h"
#include "platform/wide.h"

#include <algorithm>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

void CheckSkinDir(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    const GivenKey* skinDir = file.Find(u"SkinDir");
    if (!skinDir || !skinDir->Key)
        return;
    if (!file.Find(u"Skin")) {
        findings.Warning(
            skinDir->NameAt, "SkinDir is used only together with Skin; without a Skin key the clock ignores it");
    } else if (!skinDir->Value.empty() && skinDir->Value.back() != u'\\') {
        // The finding points just past the value's last character, where the backslash is wanting.
        // The path is SkinDir, then Skins\, then Skin, so \Card and Blue become \CardSkins\Blue.
        findings.Warning(file.InValue(*skinDir, skinDir->Value.size()),
            "SkinDir " + Quoted(skinDir->Value) + " doesn't end with \"\\\"; the clock joins it as written and "
                + "looks for the skin in " + Quoted(settings.SkinPath));
    }
}

// Cells are numbered from 1 along each row: with 3 columns, Tap5 has index 4, so row 4 / 3 + 1 = 2
// and column 4 % 3 + 1 = 2. columns must not be 0; CheckTaps calls this only for a grid.
std::string CellName(long long number, LONG columns)
{
    long long index = number - 1;
    return "Tap" + std::to_string(number) + " (row " + std::to_string(index / columns + 1) + ", column "
        + std::to_string(index % columns + 1) + ")";
}

// A command that would work gives a note, one with no opener or with a blank in its address a
// warning, and one that starts nothing an error. An empty command gives no finding.
void CheckCommand(const std::string& name, const GivenKey& given, const std::u16string& command, FindingList& findings)
{
    if (command.empty())
        return;
    Device::LaunchTarget target = Device::WhatLaunches(command);
    bool blank = command.find_first_of(u" \t") != std::u16string::npos;
    std::string text = Quoted(command);
    const char* opener = " with xdg-open";
    std::string noOpener = ", but xdg-open is not installed, so nothing will open it (install the package xdg-utils)";
    switch (target.Kind) {
    case Device::LaunchKind::DeviceProgram:
        findings.Note(given.ValueAt, name + " starts the device program " + text);
        break;
    case Device::LaunchKind::Document:
        if (target.OpenerMissing)
            findings.Warning(given.ValueAt, name + " names the document " + text + noOpener);
        else
            findings.Note(given.ValueAt, name + " opens the document " + text + opener);
        break;
    case Device::LaunchKind::Address:
        if (target.OpenerMissing)
            findings.Warning(given.ValueAt, name + " names the address " + text + noOpener);
        else if (blank)
            findings.Warning(
                given.ValueAt, "the address " + text + " holds a blank; xdg-open gets the whole text as one address");
        else
            findings.Note(given.ValueAt, name + " opens the address " + text + opener);
        break;
    case Device::LaunchKind::PathProgram:
        findings.Note(given.ValueAt, name + " starts the program " + Quoted(Utf8ToWide(target.Found)) + " from PATH");
        break;
    case Device::LaunchKind::Nothing: {
        std::string message = name + " names nothing that can be started: no device file " + text;
        if (command.find_first_of(u"\\/") == std::u16string::npos)
            message += " and no program of that name on PATH";
        message += "; a tap starts nothing";
        if (blank)
            message
                += " (the whole text is one name, blanks and all; for arguments, write a wrapper script and name it "
                   "here)";
        findings.Error(given.ValueAt, message);
        break;
    }
    }
}

// Names at most five, to keep the message short: 2 to 8 gives "Tap2, Tap3, Tap4, Tap5, Tap6 and 2
// more".
std::string TapList(const std::vector<long long>& numbers)
{
    std::string list;
    for (std::size_t i = 0; i < numbers.size() && i < 5; ++i)
        list += (i ? ", Tap" : "Tap") + std::to_string(numbers[i]);
    if (numbers.size() > 5)
        list += " and " + std::to_string(numbers.size() - 5) + " more";
    return list;
}

void CheckTaps(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    // Widened before multiplying: 100000 × 100000 is 10000000000, which 32 bits can't hold.
    long long cells = static_cast<long long>(settings.Row) * settings.Column;
    bool grid = cells != 0;
    const GivenKey* row = file.Find(u"Row");
    TextPosition gridAt = row ? row->ValueAt : file.MainAt();
    std::string shape = std::to_string(settings.Row) + " × " + std::to_string(settings.Column);
    bool anyTap = false;
    // One flag for each cell that can have a command. The clamp makes a negative product an empty
    // list and limits the memory that a huge grid takes.
    std::vector<bool> given(static_cast<std::size_t>(std::clamp(cells, 0LL, MaxTapCells)), false);
    for (const GivenKey& key : file.Keys()) {
        if (!key.Key || !key.Key->Numbered)
            continue;
        // number - 1 indexes given and TapCommands below, so this relies on TapNumber giving 1 to
        // MaxTapCells for a numbered key.
        long long number = TapNumber(key.Name.c_str(), MaxTapCells);
        anyTap = true;
        // In a grid of 2 × 3, Tap6 is read and Tap7 is not. The test has to come before the
        // indexing, as given may be shorter than MaxTapCells.
        bool unused = !grid || number > cells;
        if (!unused) {
            // A TapN written with an empty value counts as given too, so it isn't listed as
            // missing.
            given[number - 1] = true;
            CheckCommand(CellName(number, settings.Column), key, settings.TapCommands[number - 1], findings);
            continue;
        }
        std::string why = !grid ? "Row or Column is 0, so the clock has two halves and never reads "
                                : "the grid has " + shape + " cells, so the clock never reads ";
        if (key.Value.empty())
            findings.Note(key.NameAt, why + WideToUtf8(key.Name));
        else
            findings.Warning(key.NameAt, why + WideToUtf8(key.Name));
    }
    if (grid) {
        std::vector<long long> missing;
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (!given[i])
                missing.push_back(static_cast<long long>(i) + 1);
        }
        if (anyTap && !missing.empty())
            findings.Note(
                gridAt, "the grid has " + shape + " cells and no " + TapList(missing) + "; a tap there starts nothing");
        if (cells > MaxTapCells)
            findings.Warning(gridAt,
                "the grid has " + std::to_string(cells) + " cells; only the first " + std::to_string(MaxTapCells)
                    + " get a command");
    }
    // A grid's size written in the file, with the other side 0, asks for cells it doesn't get.
    const GivenKey* column = file.Find(u"Column");
    // Picks a side that isn't 0 and is written in the file, Column first: Row=0 with Column=3
    // points at Column. With no such side it is null and the note is left out.
    const GivenKey* asked = settings.Column != 0 && column ? column : settings.Row != 0 && row ? row : nullptr;
    if (!grid && asked && settings.CmdLeft.empty() && settings.CmdRight.empty())
        findings.Note(asked->ValueAt,
            "with a Row or Column of 0 the clock has a left and a right half, not a grid of " + shape
                + " cells, and neither CmdLeft nor CmdRight is set, so a tap starts nothing");
    struct Half {
        const char16_t* Key;
        const WideString& Command;
    } halves[] = { { u"CmdLeft", settings.CmdLeft }, { u"CmdRight", settings.CmdRight } };
    for (const Half& half : halves) {
        const GivenKey* key = file.Find(half.Key);
        if (!key || !key->Key)
            continue;
        // Without a grid the halves are in use, so their commands are checked like a cell's; with
        // one, only a half that holds a command gets a warning.
        if (!grid)
            CheckCommand(WideToUtf8(half.Key), *key, half.Command, findings);
        else if (!half.Command.empty())
            findings.Warning(key->NameAt,
                "with a grid of " + shape + " cells the clock never uses " + WideToUtf8(half.Key)
                    + " (set Row or Column to 0 for two halves)");
    }
}

// A token of another clock's format, which this template language doesn't have: a
// printf-like "%d", a "{weekday}", or a letter doubled in upper case ("HH", "MM"), since
// the tokens here are lower case.
bool HasForeignToken(std::u16string_view text)
{
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        char16_t c = text[i];
        char16_t next = text[i + 1];
        if (c == u'%' && letter(next))
            return true;
        if (c == u'{' && letter(next) && text.find(u'}', i) != std::u16string_view::npos)
            return true;
        if (c == next && std::u16string_view(u"DHMSWY").find(c) != std::u16string_view::npos)
            return true;
    }
    // The doubled-letter test above knows upper case only, so the lower-case yyyy needs a search
    // of its own.
    return text.find(u"yyyy") != std::u16string_view::npos;
}

void CheckTemplate(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    if (!HasForeignToken(settings.Template))
        return;
    const GivenKey* key = file.Find(u"Template");
    // ComposeDateText is given only a time and a place for the text, so the names have to be
    // filled in before it is called.
    FillNameTables();
    // The third field is the weekday, 5 for Friday; it and the date have to agree with the words
    // of the message below.
    SYSTEMTIME example { 2010, 3, 5, 5, 14, 7, 0, 0 };
    WideString printed;
    ComposeDateText(example, printed);
    findings.Warning(key ? key->ValueAt : file.MainAt(),
        "the template " + Quoted(settings.Template) + " prints " + Quoted(printed)
            + " on Friday, 5 March 2010; its tokens are dd (the day), mm (the month's name), ww (the "
              "weekday's name), yy (the year) and \\n (a new line), in lower case");
}

// The command that makes the locale, the way scripts/install-deps makes the ones the
// project needs.
std::string LocaledefCommand(const std::string& name)
{
    // npos is the largest size, so min takes the dot or the @, whichever comes first, or the whole
    // name when it has neither. de_AT.utf8 gives the input de_AT and the charset utf8, which is
    // then written UTF-8.
    std::size_t dot = name.find('.');
    std::string input = name.substr(0, std::min(dot, name.find('@')));
    std::string charset = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1, name.find('@', dot) - dot - 1);
    if (charset == "utf8")
        charset = "UTF-8";
    return "localedef -i " + input + " -c -f " + charset + " -A /usr/share/locale/locale.alias " + name;
}

void CheckNames(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    if (settings.BuiltInNames)
        return;
    std::string name = Device::TimeLocaleName();
    // Only a probe: newlocale returns null when it can't make the locale, and one that it does
    // make is freed at once without being put in use.
    locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale) {
        freelocale(locale);
        return;
    }
    WCHAR month[200];
    // January stands for all the names. month holds a name only when the call returns non-zero,
    // and the message reads it only then.
    bool names = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, month, 200) != 0;
    const GivenKey* key = file.Find(u"SystemNames");
    findings.Warning(key ? key->ValueAt : file.MainAt(),
        "the names of your language are in use, but the locale " + Quoted(Utf8ToWide(name))
            + " that LC_TIME names is not installed; the clock shows "
            + (names ? "the C locale's names (" + Quoted(month) + " for January)" : std::string("\"??\" for each name"))
            + " (install it with `" + LocaledefCommand(name) + "`, or set SystemNames=0 for the built-in names)");
}

} // namespace

void CheckSettingsUse(const CheckedFile& file, const ClockSettings& settings, FindingList& findings)
{
    CheckSkinDir(file, settings, findings);
    CheckTaps(file, settings, findings);
    CheckTemplate(file, settings, findings);
    CheckTimeZone(file, settings, findings);
    CheckDatePicture(file, settings, findings);
    // The font in effect is checked even when the file gives no Font; a finding then points at
    // MainAt.
    const GivenKey* font = file.Find(u"Font");
    CheckFont(settings.Font, font ? font->ValueAt : file.MainAt(), findings);
    CheckNames(file, settings, findings);
}
