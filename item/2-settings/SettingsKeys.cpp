/*
 * Applies the settings file and a skin's file to the clock's settings through one table of keys,
 * whose rows hold the functions that store a value and give it back for display. Both loaders walk
 * the table from its top, pick the plain rows of their own file and pass them to one reading step,
 * which leaves the target alone where the key is absent. The numbered tap commands are read apart,
 * after that walk, since their count is the product of two settings that it may change. The lookup
 * by name uses the same table.
 */
#include "SettingsKeys.h"

#include "platform/wide.h"

#include <algorithm>

namespace {

// The one section that is read, in both files; a key under any other section has no effect.
constexpr const WCHAR* Main = TEXT("Main");
// Counted in characters with the closing zero: MAX_PATH is 260, so 259 characters of a value are
// kept.
constexpr std::size_t ValueLength = MAX_PATH;

// Swaps the outer bytes, since a COLORREF holds red in its lowest byte while RRGGBB has it in the
// highest: FF8000 becomes 0x0080FF. Bits above the lowest 24 are dropped, so a longer hexadecimal
// number can't leave anything in the COLORREF's top byte.
COLORREF ColorFromRgb(DWORD rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Keeps the address of text and copies nothing, so the argument has to be a string that lives on
// in the settings, never a temporary, and the result is good only while that string is.
ShownValue ShowText(const WideString& text)
{
    return { &text, 0 };
}

// The null Text is what tells a number from a text. A long long holds a signed LONG and an
// unsigned COLORREF alike without changing their value.
ShownValue ShowNumber(long long number)
{
    return { nullptr, number };
}

// A value of the seconds' place, which a skin without OffsetX3 doesn't have.
ShownValue ShowPlace(const std::optional<LONG>& place, LONG value)
{
    // Only the presence of place counts; the number shown is value. The OffsetY3 row passes
    // OffsetX3 as its place, so a skin that gives OffsetY3=5 but no OffsetX3 shows both as
    // missing.
    return place ? ShowNumber(value) : ShownValue { .Missing = true };
}

// The order of the rows is the order of loading, so a row may use what an earlier one stored. Kind
// decides which half of KeyValue is filled: Apply must take Text for the text kinds and Number for
// numbers and flags, as the other half holds only an empty text or 0. Each row that isn't numbered
// needs an Apply, because ReadKey calls it without a test. The functions capture nothing, which
// lets them become plain pointers in a constant table, and the designated fields must follow the
// order in which SettingsKey declares them.
constexpr SettingsKey Keys[] = {
    { .Name = TEXT("CmdLeft"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Command,
        .Meaning = "what a tap on the left half starts, when `Row` or `Column` is `0`",
        .Default = "nothing",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.CmdLeft = v.Text; },
        .Shown = "CmdLeft",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.CmdLeft); } },
    { .Name = TEXT("CmdRight"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Command,
        .Meaning = "what a tap on the right half starts, when `Row` or `Column` is `0`",
        .Default = "nothing",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.CmdRight = v.Text; },
        .Shown = "CmdRight",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.CmdRight); } },
    { .Name = TEXT("Template"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Text,
        .Meaning = "the date line; see below. Empty: no date line",
        .Default = "`dd mm, ww`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Template = v.Text; },
        .Shown = "Template",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.Template); } },
    { .Name = TEXT("Font"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Font,
        .Meaning = "the date line's font: `face,size,flags`, size in pixels at 96 dpi, flags `B` bold, `I` italic, "
                   "`C` ClearType (capitals only)",
        .Default = "`Tahoma,12,BC`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Font = v.Text; },
        .Shown = "Font",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.Font); } },
    // Before "Skin", which joins its value to this folder.
    { .Name = TEXT("SkinDir"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Folder,
        .Meaning = "the folder that holds `Skins\\`; used only together with `Skin`, and joined as written, so end it "
                   "with `\\`",
        .Default = "the install folder",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.SkinBase = v.Text; } },
    { .Name = TEXT("Skin"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Text,
        .Meaning = "the skin in use: the folder `<SkinDir>Skins\\<Skin>`",
        .Default = "`\\Temp\\Skins\\Default\\`",
        .Apply
        = [](SettingsTarget& t, const KeyValue& v) { t.Settings.SkinPath = t.SkinBase + TEXT("Skins\\") + v.Text; },
        // Shown as the folder it names, which `ovalmere show` writes as SkinDir and Skin.
        .Shown = "Skin",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.SkinPath); } },
    { .Name = TEXT("Color"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Colour,
        .Meaning = "the date line's colour, `RRGGBB` in hexadecimal (`FF0000` red); `#` is not understood",
        .Default = "`FFFFFF` (white)",
        .Apply
        = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Color = ColorFromRgb(wcstoul(v.Text, nullptr, 16)); },
        .Shown = "Color",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.Color); } },
    { .Name = TEXT("SystemNames"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Flag,
        .Meaning = "`0`: Russian month and weekday names built in; any other number: the names of your language (from "
                   "`LC_TIME`)",
        .Default = "names of your language",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.BuiltInNames = v.Number == 0; },
        .Shown = "SystemNames",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.BuiltInNames ? 0 : 1); } },
    { .Name = TEXT("TimeZone"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Text,
        .Meaning = "the time zone whose time and date the clock shows, summer time included, by its IANA name "
                   "(`Europe/Berlin`, `America/New_York`); empty: the device's own",
        .Default = "the device's own",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.TimeZone = v.Text; },
        .Shown = "TimeZone",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.TimeZone); } },
    { .Name = TEXT("DateFormat"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Text,
        .Meaning = "the date line as a date picture, in place of `Template`: `d` `dd` the day, `ddd` `dddd` the "
                   "weekday's name, `M` `MM` the month, `MMM` `MMMM` its name, `y` `yy` `yyyy` the year, text in "
                   "single quotes as written, `''` a quote, `\\n` a new line; with `SystemNames=0`, `dddd` and "
                   "`MMMM` are the built-in names; empty: `Template`",
        .Default = "empty",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.DateFormat = v.Text; },
        .Shown = "DateFormat",
        .Show = [](const SettingsTarget& t) { return ShowText(t.Settings.DateFormat); } },
    { .Name = TEXT("OffsetX1"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the left of `back.png` where the hour digits start",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetX1 = v.Number; },
        .Shown = "OffsetX1",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.OffsetX1); } },
    { .Name = TEXT("OffsetX2"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the left of `back.png` where the minute digits start",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetX2 = v.Number; },
        .Shown = "OffsetX2",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.OffsetX2); } },
    { .Name = TEXT("OffsetY"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the top of `back.png` where the digits start",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetY = v.Number; },
        .Shown = "OffsetY",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.OffsetY); } },
    { .Name = TEXT("OffsetXAmPm"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the left of `back.png` where the twelve-hour mark starts",
        .Default = "`0`",
        .OnlyWith = "am.png",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetXAmPm = v.Number; },
        .Shown = "OffsetXAmPm",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.OffsetXAmPm); } },
    { .Name = TEXT("OffsetYAmPm"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the top of `back.png` where the twelve-hour mark starts",
        .Default = "`0`",
        .OnlyWith = "am.png",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetYAmPm = v.Number; },
        .Shown = "OffsetYAmPm",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.OffsetYAmPm); } },
    { .Name = TEXT("OffsetX3"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the left of `back.png` where the seconds start; a skin without it shows no seconds",
        .Default = "no seconds",
        .ForSeconds = true,
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetX3 = v.Number; },
        .Shown = "OffsetX3",
        .Show
        = [](const SettingsTarget& t) { return ShowPlace(t.Settings.OffsetX3, t.Settings.OffsetX3.value_or(0)); } },
    { .Name = TEXT("OffsetY3"),
        .File = KeyFile::Skin,
        .Kind = KeyKind::Number,
        .Meaning = "pixels from the top of `back.png` where the seconds start",
        .Default = "`0`",
        .ForSeconds = true,
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.OffsetY3 = v.Number; },
        .Shown = "OffsetY3",
        .Show = [](const SettingsTarget& t) { return ShowPlace(t.Settings.OffsetX3, t.Settings.OffsetY3); } },
    { .Name = TEXT("Column"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Number,
        .Meaning = "the columns of the grid of tap zones; with `Row` or `Column` `0` the clock has two halves instead",
        .Default = "`2`",
        .Lowest = 0,
        .Beyond = "the clock divides the item by a negative number, so most taps find no cell",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Column = v.Number; },
        .Shown = "Column",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.Column); } },
    { .Name = TEXT("Row"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Number,
        .Meaning = "the rows of the grid of tap zones",
        .Default = "`2`",
        .Lowest = 0,
        .Beyond = "the clock divides the item by a negative number, so most taps find no cell",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Row = v.Number; },
        .Shown = "Row",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.Row); } },
    { .Name = TEXT("TextPos"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Number,
        .Meaning = "where the date line goes: `0` above the clock, `1` left, `2` right, `3` below",
        .Default = "`0`",
        .Lowest = 0,
        .Highest = 3,
        .Beyond = "the clock puts the date line right of the clock, as for 2, with the clock centred",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.TextPos = ToDatePosition(v.Number); },
        .Shown = "TextPos",
        .Show = [](const SettingsTarget& t) { return ShowNumber(static_cast<LONG>(t.Settings.TextPos)); } },
    { .Name = TEXT("ShowTapZones"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Flag,
        .Meaning = "`1`: frame the tap zone under the stylus; anything else: no frame",
        .Default = "`1`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.ShowTapZones = v.Number == 1; },
        .Shown = "ShowTapZones",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.ShowTapZones); } },
    { .Name = TEXT("Show12Hours"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Flag,
        .Meaning = "`1`: twelve-hour clock; anything else: twenty-four hours",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.Show12Hours = v.Number == 1; },
        .Shown = "Show12Hours",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.Show12Hours); } },
    { .Name = TEXT("ShowSeconds"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Flag,
        .Meaning = "`1`: show the seconds too, where the skin's `OffsetX3` puts them (with its `s0.png` … `s9.png` "
                   "when it has all ten, else its digits), and repaint every second; anything else: no seconds",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.Settings.ShowSeconds = v.Number == 1; },
        .Shown = "ShowSeconds",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.Settings.ShowSeconds); } },
    // After "Row" and "Column", whose product is the number of cells.
    { .Name = TEXT("Tap"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Command,
        .Meaning = "what a tap on each grid cell starts, numbered row by row from the top left; N is `Row` × `Column` "
                   "(at most 65536 cells get a command)",
        .Default = "nothing",
        .Numbered = true,
        .Shown = "Tap" },
    { .Name = TEXT("TopOffset"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Number,
        .Meaning = "extra pixels above the clock",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.TopOffset = v.Number; },
        .Shown = "TopOffset",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.TopOffset); } },
    { .Name = TEXT("BottomOffset"),
        .File = KeyFile::Settings,
        .Kind = KeyKind::Number,
        .Meaning = "extra pixels below the clock",
        .Default = "`0`",
        .Apply = [](SettingsTarget& t, const KeyValue& v) { t.BottomOffset = v.Number; },
        .Shown = "BottomOffset",
        .Show = [](const SettingsTarget& t) { return ShowNumber(t.BottomOffset); } },
};

// Reads one key as its kind says and applies it when the key is there.
void ReadKey(const IniFile& file, const SettingsKey& key, SettingsTarget& target)
{
    KeyValue value;
    WCHAR text[ValueLength];
    // Makes the buffer a valid empty text from the start, since a number kind never writes to it
    // and value.Text points at it all the same.
    text[0] = 0;
    value.Text = text;
    // Row's kind is Number, so it goes through GetInt into value.Number; Font's goes through
    // GetString into the buffer.
    bool found = IsNumberKind(key.Kind) ? file.GetInt(Main, key.Name, value.Number)
                                        : file.GetString(Main, key.Name, text, ValueLength);
    // A key that isn't found changes nothing, which is how a default set beforehand stays in
    // force. The buffer ends with this call, so Apply has to copy the text it keeps, as the
    // assignments to the settings' strings do.
    if (found)
        key.Apply(target, value);
}

// The commands of cells 1 … count: the value of "Tap<i>", or empty when it is missing.
// One walk over the section's keys finds the same first match that a lookup of each
// "Tap%d" would, without a walk per cell.
std::vector<WideString> ReadTapCommands(const IniFile& file, long long count)
{
    // Cell n has index n - 1. The caller passes a count from 1 to MaxTapCells, so the cast can't
    // turn a negative number into a huge size.
    std::vector<WideString> commands(static_cast<std::size_t>(count));
    // Kept apart from the commands because an empty command may also be one that was read: after
    // an empty Tap1, a second Tap1 further down must not fill the cell.
    std::vector<bool> found(commands.size(), false);
    const IniNode* section = IniFile::FindNode(file.FirstSection(), Main);
    WCHAR text[ValueLength];
    // Without the section the walk starts at null and ends at once, leaving an empty command for
    // each cell.
    for (const IniNode* key = section ? section->FirstChild : nullptr; key; key = key->Next) {
        // The buffer serves for the name first and the value later; the name is no longer needed
        // once its number is known.
        key->CopyName(text, ValueLength);
        long long number = TapNumber(text, count);
        // The test for 0 has to come first, as it keeps number - 1 from indexing below the vector.
        // With a count of 4, Tap5 and CmdLeft both give 0 and are passed over, and of two Tap2
        // keys the second is skipped.
        if (number == 0 || found[number - 1])
            continue;
        found[number - 1] = true;
        key->CopyValue(text, ValueLength);
        // Copies the text into the cell's own string before the next key overwrites the buffer.
        commands[number - 1] = text;
    }
    return commands;
}

} // namespace

// The span refers to the static table itself, so callers may keep it, and pointers to its rows,
// without owning anything.
std::span<const SettingsKey> SettingsKeys()
{
    return Keys;
}

// Looks among the rows of the given file only, so OffsetY asked for in the settings file gives
// null. The pointer returned is into the static table and isn't to be freed.
const SettingsKey* FindSettingsKey(KeyFile file, const WCHAR* name)
{
    for (const SettingsKey& key : Keys) {
        if (key.File != file)
            continue;
        // No grid size is known here, so the limit is the highest number of cells that can get a
        // command: Tap9 is found even when the grid in use has four cells. The bare stem Tap has
        // no number and so finds nothing.
        if (key.Numbered ? TapNumber(name, MaxTapCells) != 0 : _wcsicmp(key.Name, name) == 0)
            return &key;
    }
    return nullptr;
}

// Parses by hand so that only the exact spelling counts: a sign, a blank or a leading zero, which
// a library conversion would let pass, gives 0. That makes each cell reachable by one number only.
long long TapNumber(const WCHAR* name, long long count)
{
    // The tests stop at the first mismatch, so a name shorter than three letters is never read
    // past its closing zero. Tap0 and Tap07 are both turned away by the last one.
    if (FoldCase(name[0]) != TEXT('t') || FoldCase(name[1]) != TEXT('a') || FoldCase(name[2]) != TEXT('p')
        || name[3] == TEXT('0'))
        return 0;
    long long number = 0;
    const WCHAR* digit = name + 3;
    for (; *digit >= TEXT('0') && *digit <= TEXT('9'); ++digit) {
        // The number is at most count before each step, so it can't overflow however many digits
        // follow, as long as count is itself small, like MaxTapCells. For Tap12 with a count of 4
        // it goes 1, then 12, and the loop gives up with 0.
        number = number * 10 + (*digit - TEXT('0'));
        if (number > count)
            return 0;
    }
    // Asks for at least one digit and for nothing after the digits: Tap and Tap3x give 0, Tap3
    // gives 3.
    return digit != name + 3 && *digit == 0 ? number : 0;
}

// Works on settings that already hold values: where the file gives Row=3 and no Column, the Column
// from before, say 2, still counts, and the grid has 6 cells.
void ApplySettingsFile(const IniFile& file, SettingsTarget& target)
{
    for (const SettingsKey& key : Keys) {
        // The numbered row is left out because it has no Apply to call; its keys are read below,
        // once Row and Column are settled.
        if (key.File == KeyFile::Settings && !key.Numbered)
            ReadKey(file, key, target);
    }
    // The product of two 32-bit values can't overflow 64 bits.
    long long cells = static_cast<long long>(target.Settings.Row) * target.Settings.Column;
    // Cleared whatever the grid is, so that with Row or Column at 0, when nothing is read below,
    // no commands from an earlier load remain.
    target.Settings.TapCommands.clear();
    // A product below 1 must not reach ReadTapCommands, which makes a vector of that size. The cap
    // bounds the memory a file can ask for: 1000 rows of 1000 columns would be a million strings,
    // but only MaxTapCells are made.
    if (cells >= 1)
        target.Settings.TapCommands = ReadTapCommands(file, std::min(cells, MaxTapCells));
}

// An offset the file leaves out keeps the value it had, which is why LoadSkin resets OffsetX3 and
// OffsetY3 before it calls this.
void ApplySkinFile(const IniFile& file, ClockSettings& settings)
{
    // SettingsTarget holds references, which must be bound to something; no skin row writes to
    // these two, so the item's own offsets stay untouched.
    LONG unusedTop = 0;
    LONG unusedBottom = 0;
    // The folder may be empty here because only the SkinDir and Skin rows use it, and both belong
    // to the settings file.
    SettingsTarget target { settings, unusedTop, unusedBottom, {} };
    // No skin row is numbered, so each one has an Apply and needs no further test.
    for (const SettingsKey& key : Keys) {
        if (key.File == KeyFile::Skin)
            ReadKey(file, key, target);
    }
}
