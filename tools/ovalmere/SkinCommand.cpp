/*
 * Turns a command line into a SkinOptions value, settles which folder the skin goes into and has
 * MakeSkin make it there. Parse fills the options through a table of handlers, and a wrong command
 * line ends with status 2 before a folder is made. The folder is the one given with --into or else
 * the device's, which depends on the device root, so the root is set before the settings are read.
 * A device folder is reached through an open descriptor, whose path is turned back into device
 * words in the maker's messages.
 */
#include "SkinCommand.h"

#include "2-settings/ClockSettings.h"
#include "2-settings/IniFile.h"
#include "DeviceText.h"
#include "DigitFont.h"
#include "NearestKey.h"
#include "Result.h"
#include "SkinMaker.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* Usage
    = "usage: ovalmere skin make NAME [--root DIR] [--font FACE|FILE] [--height PX] [--colour RRGGBB]\n"
      "                              [--panel none|dark|light|glass] [--dpi 96|192] [--digits font|segments]\n"
      "                              [--seconds] [--replace]\n"
      "  Writes back.png, 0.png ... 9.png, am.png, pm.png and skin.txt into the device's skin folder\n"
      "  <SkinDir>Skins\\NAME (normally \\Program Files\\Ovalmere\\Skins\\NAME); Skin=NAME shows it.\n"
      "  --root     the device root (default ~/.local/share/today/device)\n"
      "  --into     a folder of this computer to write the skin into instead\n"
      "  --font     a font file, or a fontconfig pattern such as \"DejaVu Sans:bold\" (the default)\n"
      "  --height   the height of back.png in pixels at 96 dpi, 24 to 160 (default 58)\n"
      "  --colour   the digits' colour (default: white; dark on a light panel; amber on glass)\n"
      "  --panel    what the digits stand on (default dark)\n"
      "  --dpi      192 makes the set for a hi-res screen, twice the size (default 96)\n"
      "  --digits   the digits of the font, or of a seven-segment display (default font)\n"
      "  --seconds  room right of the minutes for the seconds, with digits of their own (s0.png ...\n"
      "             s9.png, OffsetX3 and OffsetY3); ShowSeconds=1 in Ovalmere.txt shows them\n"
      "  --replace  make the skin anew where its files are already; other files stay\n";

constexpr std::u16string_view ItemFolder = u"\\Program Files\\Ovalmere\\";

// What Parse gathers for SkinCommand. Root and Into are optional so that an option left out
// differs from one given: without Root the device root stays as it is, and with Into no device
// folder is looked up. Parse lets through at most one of the two.
struct SkinOptions {
    std::string Name;
    SkinRecipe Recipe;
    std::optional<std::string> Root;
    std::optional<std::filesystem::path> Into;
    bool Replace = false;
};

int Fail(const std::string& message, int status, std::string_view command = "skin make")
{
    std::cerr << "ovalmere " << command << ": " << message << '\n';
    return status;
}

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

// Text with a slash, or a font file's ending, names a file: it must be there, or the skin
// would quietly be made in another face.
bool NamesAFile(std::string_view font)
{
    if (font.find('/') != std::string_view::npos)
        return true;
    // Without a dot rfind gives npos, which min cuts down to the size, so the ending is empty:
    // "DejaVu Sans:bold" counts as a face, while "Blue.TTF" gives ".ttf" and counts as a file.
    std::string ending(font.substr(std::min(font.size(), font.rfind('.'))));
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return ending == ".ttf" || ending == ".otf" || ending == ".ttc" || ending == ".pfb";
}

// Takes a decimal integer only if it fills the whole text: "58" gives 58, but "58px" stops at the
// p and gives nothing, as do an empty text and a value too large for int. A minus sign is
// accepted, so the caller must check the range.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Applies the value, or fails saying what is wrong with it.
using OptionHandler = std::function<Result<void>(SkinOptions&, std::string_view)>;

// The options that take a value; --replace and --seconds take none and are handled in Parse. The
// map is built at the first call, and its keys are views of string literals, which outlive it. A
// handler that fails leaves the options as they were, and an option given twice keeps its last
// value.
const std::map<std::string_view, OptionHandler>& Handlers()
{
    static const std::map<std::string_view, OptionHandler> handlers {
        { "--root",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                std::error_code ignored;
                if (!std::filesystem::is_directory(value, ignored))
                    return Failure { "--root " + std::string(value) + ": there is no such folder" };
                options.Root = value;
                return {};
            } },
        { "--into",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                if (value.empty())
                    return Failure { "--into needs a folder" };
                options.Into = std::filesystem::path(value);
                return {};
            } },
        { "--font",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                if (value.empty())
                    return Failure { "--font needs a face or a font file" };
                std::error_code ignored;
                if (NamesAFile(value) && !std::filesystem::is_regular_file(value, ignored))
                    return Failure { "--font " + std::string(value) + ": there is no such font file" };
                options.Recipe.Font = value;
                return {};
            } },
        { "--height",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                std::optional<int> height = Number(value);
                if (!height || *height < SmallestSkinHeight || *height > LargestSkinHeight)
                    return Failure { "--height takes pixels from " + std::to_string(SmallestSkinHeight) + " to "
                        + std::to_string(LargestSkinHeight) + ", not \"" + std::string(value) + "\"" };
                options.Recipe.Height = *height;
                return {};
            } },
        { "--colour",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                std::uint32_t colour = 0;
                auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), colour, 16);
                // The length test keeps out short forms such as "F80", and the end test keeps out
                // "0x12AB", which has six characters but stops being a number at the x. FF8000 is
                // stored as 0xFF8000, with red in the highest of the three bytes.
                if (value.size() != 6 || error != std::errc() || end != value.data() + value.size())
                    return Failure { "--colour takes six hexadecimal digits RRGGBB (FF8000 is orange), not \""
                        + std::string(value) + "\"" };
                options.Recipe.Colour = colour;
                return {};
            } },
        { "--panel",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                static const std::map<std::string_view, SkinPanel> panels { { "none", SkinPanel::None },
                    { "dark", SkinPanel::Dark }, { "light", SkinPanel::Light }, { "glass", SkinPanel::Glass } };
                auto found = panels.find(value);
                if (found == panels.end())
                    return Failure { "--panel takes none, dark, light or glass, not \"" + std::string(value) + "\"" };
                options.Recipe.Panel = found->second;
                return {};
            } },
        { "--dpi",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                if (value != "96" && value != "192")
                    return Failure { "--dpi takes 96 or 192, not \"" + std::string(value) + "\"" };
                options.Recipe.Scale = value == "96" ? 1 : 2;
                return {};
            } },
        { "--digits",
            [](SkinOptions& options, std::string_view value) -> Result<void> {
                if (value != "font" && value != "segments")
                    return Failure { "--digits takes font or segments, not \"" + std::string(value) + "\"" };
                options.Recipe.Digits = value == "font" ? SkinDigits::Font : SkinDigits::Segments;
                return {};
            } },
    };
    return handlers;
}

// A name the clock can join into a path: one folder name, no separators.
Result<void> CheckName(std::string_view name)
{
    // An empty name also stands for one never given. "." and ".." would lead to the Skins folder
    // itself or out of it, not to a folder within it.
    if (name.empty() || name == "." || name == "..")
        return Failure { "the skin needs a name, such as Blue" };
    if (name.size() > 100)
        return Failure { "the name \"" + std::string(name) + "\" is longer than 100 characters" };
    for (char c : name) {
        // The cast keeps UTF-8 names valid: where char is signed, the byte 0xC3 of an accented
        // letter would be -61, below 0x20, and the name would be refused.
        if (c == '\\' || c == '/' || static_cast<unsigned char>(c) < 0x20)
            return Failure { "the name \"" + std::string(name) + "\" must be one folder name, without \\ or /" };
    }
    return {};
}

// The option a misspelt one most likely means ("--color" for "--colour").
std::optional<std::string_view> NearestOption(std::string_view argument)
{
    if (!argument.starts_with("--"))
        return std::nullopt;
    const std::u16string given = Utf8ToWide(argument);
    // These two take no value and so are not in the handlers' table. The search ends at the first
    // option within a distance of 2; "--color" lacks one letter of "--colour", a distance of 1.
    for (std::string_view option : { std::string_view("--replace"), std::string_view("--seconds") }) {
        if (EditDistance(given, Utf8ToWide(option)) <= 2)
            return option;
    }
    for (const auto& [option, handler] : Handlers()) {
        if (EditDistance(given, Utf8ToWide(option)) <= 2)
            return option;
    }
    return std::nullopt;
}

// Reads the command line into options, or fails saying what is wrong with it.
Result<void> Parse(int argc, char** argv, SkinOptions& options)
{
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--replace") {
            options.Replace = true;
            continue;
        }
        if (argument == "--seconds") {
            options.Recipe.Seconds = true;
            continue;
        }
        auto handler = Handlers().find(argument);
        if (handler != Handlers().end()) {
            // A following word that starts with -- is taken as the next option, so `--height
            // --replace` is told as a missing value. The test on argc comes first, as there is no
            // argument to read behind the last one.
            if (i + 1 == argc || std::string_view(argv[i + 1]).starts_with("--"))
                return Failure { std::string(argument) + " needs a value" };
            if (auto applied = handler->second(options, argv[++i]); !applied)
                return applied;
        } else if (!named && !argument.starts_with("--")) {
            options.Name = argument;
            named = true;
        } else if (auto meant = NearestOption(argument)) {
            return Failure { "unknown option \"" + std::string(argument) + "\"; did you mean \"" + std::string(*meant)
                + "\"?" };
        } else {
            return Failure { "unknown argument \"" + std::string(argument) + "\" (try ovalmere skin --help)" };
        }
    }
    // Checked after the loop, so that a command line without a name fails here too. With --into a
    // name is still required, though it takes no part in the path.
    if (auto named = CheckName(options.Name); !named)
        return named;
    if (options.Root && options.Into)
        return Failure { "give --root or --into, not both" };
    return {};
}

// The device folder that "Skin=NAME" names: <SkinDir>Skins\NAME, where SkinDir is the
// installed settings file's, else the folder the clock is installed in.
std::u16string DeviceSkinFolder(const std::string& name)
{
    LONG topOffset = 0;
    LONG bottomOffset = 0;
    LoadSettings(topOffset, bottomOffset);
    // Not installed yet: where `today install` will put it.
    std::u16string base = InstallDir == u"\\Temp\\" ? std::u16string(ItemFolder) : InstallDir;
    IniFile file;
    WCHAR skinDir[MAX_PATH] = {};
    // SkinDir replaces the whole base, and "Skins\" is joined to it without a separator, so its
    // value has to bring its own final backslash. Without the file or the key the base stays: for
    // a clock not yet installed, Blue goes to \Program Files\Ovalmere\Skins\Blue.
    if (file.Load((base + u"Ovalmere.txt").c_str()) && file.GetString(u"Main", u"SkinDir", skinDir, MAX_PATH))
        base = skinDir;
    return base + u"Skins\\" + Utf8ToWide(name);
}

// When the face asked for isn't installed: which one the skin was made in instead.
std::string NearestFace(const std::string& font)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(font, ignored))
        return "";
    // Only the part before the first colon names the face: "DejaVu Sans:bold" asks for "DejaVu
    // Sans". A text without a colon is taken whole.
    std::string asked = font.substr(0, font.find(':'));
    auto opened = DigitFont::Open(font);
    if (asked.empty() || !opened)
        return "";
    std::string made = (*opened)->Family();
    auto folded = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // Letter case is folded so that "dejavu sans" counts as the face asked for. The text returned
    // otherwise starts with a space, as it stands right behind the folder in the success line.
    if (folded(made) == folded(asked))
        return "";
    return " with \"" + made + "\", the installed face nearest to \"" + asked + "\"";
}

// The maker's message with the held folder's descriptor path told as the device path.
std::string InDeviceWords(std::string message, const std::string& descriptorPath, const std::string& devicePath)
{
    // The form with the slash goes first: with P for the descriptor's path and D for the device's,
    // P/0.png becomes D\0.png, whereas replacing the bare path first would leave D/0.png.
    for (const auto& [from, to] :
        { std::pair { descriptorPath + "/", devicePath + "\\" }, { descriptorPath, devicePath } }) {
        for (std::size_t at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size()))
            message.replace(at, from.size(), to);
    }
    return message;
}

} // namespace

int SkinCommand(int argc, char** argv)
{
    // Help is looked for before all else and in every position, so it wins over a command line
    // that is otherwise wrong.
    if (std::any_of(argv, argv + argc, IsHelp)) {
        std::cout << Usage;
        return 0;
    }
    if (argc < 1 || std::string_view(argv[0]) != "make") {
        std::string given = argc < 1 ? "nothing" : "\"" + std::string(argv[0]) + "\"";
        return Fail("the one skin command is `ovalmere skin make NAME`, not " + given + " (try ovalmere skin --help)",
            2, "skin");
    }
    SkinOptions options;
    if (auto parsed = Parse(argc, argv, options); !parsed)
        return Fail(parsed.Error(), 2);

    std::filesystem::path folder;
    std::string shown;
    // The device's skin folder, made where it is missing and held open, so that the skin goes
    // into that very folder whatever is renamed in the device meanwhile: the maker is given
    // the descriptor's path.
    Device::HeldPath place;
    // Stays false with --into, so that the clean-up below leaves a folder the user chose alone.
    bool made = false;
    // Declared out here because folder may be only a path through this descriptor: it has to stay
    // open until MakeSkin is done.
    std::optional<Descriptor> held;
    if (options.Into) {
        folder = *options.Into;
        shown = folder.string();
    } else {
        // Must come first, since DeviceSkinFolder reads the settings of the device under this
        // root.
        if (options.Root)
            Device::SetRoot(*options.Root);
        std::u16string device = DeviceSkinFolder(options.Name);
        shown = WideToUtf8(device);
        place = Device::MakeFolder(device, &made);
        held.emplace(place.Open(O_PATH | O_DIRECTORY));
        if (!*held)
            return Fail("cannot make the folder " + shown + " (" + std::strerror(errno) + ")", 1);
        folder = Device::DescriptorPath(held->Get());
    }
    if (!options.Replace) {
        for (const char* file : SkinFileNames) {
            std::error_code ignored;
            if (std::filesystem::exists(folder / file, ignored))
                return Fail(shown + " already holds " + file + "; give --replace to make the skin anew there", 1);
        }
    }
    // With AT_REMOVEDIR unlinkat removes a folder only when it is empty, so its failure on one
    // that holds files is the wanted outcome and the result is not looked at.
    if (auto skin = MakeSkin(options.Recipe, folder); !skin) {
        // A folder made for a skin that could not be made goes again, unless something is in it.
        if (made)
            ::unlinkat(place.Folder(), place.Name().c_str(), AT_REMOVEDIR);
        return Fail(held ? InDeviceWords(skin.Error(), folder.string(), shown) : skin.Error(), 1);
    }
    // Skin=NAME leads into the device's Skins folder, so the line is printed only for a skin made
    // there.
    if (!options.Into)
        std::cout << "made the skin " << options.Name << " in " << shown << NearestFace(options.Recipe.Font)
                  << "; Skin=" << options.Name << " in Ovalmere.txt shows it\n";
    return 0;
}
