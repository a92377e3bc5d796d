/*
 * Makes a set of skin files from a command line, in the device's skin folder or in a folder of
 * this computer. SkinCommand has Parse fill a SkinOptions, settles the target folder, looks for
 * files already there and hands the recipe to MakeSkin. Parse finds options in the table of
 * Handlers, whose entries check a value and store it. Problems travel up as optional strings,
 * where nothing means success, and Fail turns them into an exit status. The device root has to be
 * set before the skin folder is worked out, since that step reads the device's settings file.
 */
#include "SkinCommand.h"

#include "2-settings/ClockSettings.h"
#include "2-settings/IniFile.h"
#include "SkinMaker.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage
    = "usage: ovalmere skin make NAME [--root DIR] [--font FACE|FILE] [--height PX] [--colour RRGGBB]\n"
      "                              [--panel none|dark|light|glass] [--dpi 96|192] [--digits font|segments]\n"
      "                              [--replace]\n"
      "  Writes back.png, 0.png ... 9.png, am.png, pm.png and skin.txt into the device's skin folder\n"
      "  <SkinDir>Skins\\NAME (normally \\Program Files\\Ovalmere\\Skins\\NAME); Skin=NAME shows it.\n"
      "  --root     the device root (default ~/.local/share/today/device)\n"
      "  --into     a folder of this computer to write the skin into instead\n"
      "  --font     a font file, or a fontconfig pattern such as \"DejaVu Sans:bold\" (the default)\n"
      "  --height   the height of back.png in pixels at 96 dpi, 24 to 160 (default 58)\n"
      "  --colour   the digits' colour (default: white; dark on a light panel; amber for segments)\n"
      "  --panel    what the digits stand on (default dark)\n"
      "  --dpi      192 makes the set for a hi-res screen, twice the size (default 96)\n"
      "  --digits   the digits of the font, or of a seven-segment display (default font)\n"
      "  --replace  make the skin anew where its files are already; other files stay\n";

constexpr std::u16string_view ItemFolder = u"\\Program Files\\Ovalmere\\";

// What Parse gathers from the command line. Recipe goes to MakeSkin as it is; the other fields
// decide where the files go and whether old ones may be replaced.
struct SkinOptions {
    std::string Name;
    SkinRecipe Recipe;
    std::optional<std::string> Root;
    std::optional<std::filesystem::path> Into;
    bool Replace = false;
};

int Fail(const std::string& message, int status)
{
    std::cerr << "ovalmere skin make: " << message << '\n';
    return status;
}

// Takes the text whole or not at all. from_chars stops at the first character it cannot use, so
// "58px" gives 58 with end short of the text's end and is refused, as are an empty text, a leading
// space or plus sign, and a number too large for int.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Nothing, or what is wrong with the value.
using OptionHandler = std::function<std::optional<std::string>(SkinOptions&, std::string_view)>;

// The table is built on the first call and kept. Its keys are views of string literals, which last
// as long as the program. A handler changes the options once the value has passed its checks, so
// an option given twice keeps the later value.
const std::map<std::string_view, OptionHandler>& Handlers()
{
    static const std::map<std::string_view, OptionHandler> handlers {
        { "--root",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                // With an error code, is_directory returns false for a folder that cannot be
                // examined instead of throwing, so that case gets the same message as a missing
                // folder.
                std::error_code ignored;
                if (!std::filesystem::is_directory(value, ignored))
                    return "--root " + std::string(value) + ": there is no such folder";
                options.Root = value;
                return std::nullopt;
            } },
        { "--into",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                if (value.empty())
                    return "--into needs a folder";
                options.Into = std::filesystem::path(value);
                return std::nullopt;
            } },
        { "--font",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                if (value.empty())
                    return "--font needs a face or a font file";
                options.Recipe.Font = value;
                return std::nullopt;
            } },
        { "--height",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                std::optional<int> height = Number(value);
                if (!height || *height < SmallestSkinHeight || *height > LargestSkinHeight)
                    return "--height takes pixels from " + std::to_string(SmallestSkinHeight) + " to "
                        + std::to_string(LargestSkinHeight) + ", not \"" + std::string(value) + "\"";
                options.Recipe.Height = *height;
                return std::nullopt;
            } },
        { "--colour",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                std::uint32_t colour = 0;
                auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), colour, 16);
                // from_chars alone would take "FFF", and in "0xFF80", which has six characters, it
                // stops at the x with 0. The length and the end are therefore both tested. FF8000
                // passes as 0xFF8000, with red in the high byte.
                if (value.size() != 6 || error != std::errc() || end != value.data() + value.size())
                    return "--colour takes six hexadecimal digits RRGGBB (FF8000 is orange), not \""
                        + std::string(value) + "\"";
                options.Recipe.Colour = colour;
                return std::nullopt;
            } },
        { "--panel",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                static const std::map<std::string_view, SkinPanel> panels { { "none", SkinPanel::None },
                    { "dark", SkinPanel::Dark }, { "light", SkinPanel::Light }, { "glass", SkinPanel::Glass } };
                auto found = panels.find(value);
                if (found == panels.end())
                    return "--panel takes none, dark, light or glass, not \"" + std::string(value) + "\"";
                options.Recipe.Panel = found->second;
                return std::nullopt;
            } },
        { "--dpi",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                if (value != "96" && value != "192")
                    return "--dpi takes 96 or 192, not \"" + std::string(value) + "\"";
                options.Recipe.Scale = value == "96" ? 1 : 2;
                return std::nullopt;
            } },
        { "--digits",
            [](SkinOptions& options, std::string_view value) -> std::optional<std::string> {
                if (value != "font" && value != "segments")
                    return "--digits takes font or segments, not \"" + std::string(value) + "\"";
                options.Recipe.Digits = value == "font" ? SkinDigits::Font : SkinDigits::Segments;
                return std::nullopt;
            } },
    };
    return handlers;
}

// A name the clock can join into a path: one folder name, no separators.
std::optional<std::string> NameProblem(std::string_view name)
{
    // Also catches a command line without a name, since Parse leaves Name empty then.
    if (name.empty() || name == "." || name == "..")
        return "the skin needs a name, such as Blue";
    if (name.size() > 100)
        return "the name \"" + std::string(name) + "\" is longer than 100 characters";
    for (char c : name) {
        // The cast matters where char is signed: the bytes of a non-ASCII letter in UTF-8 would be
        // negative there and be taken for control characters.
        if (c == '\\' || c == '/' || static_cast<unsigned char>(c) < 0x20)
            return "the name \"" + std::string(name) + "\" must be one folder name, without \\ or /";
    }
    return std::nullopt;
}

// Nothing, or what is wrong with the command line.
std::optional<std::string> Parse(int argc, char** argv, SkinOptions& options)
{
    // argv starts after the word skin, so its first entry is the subcommand; argc is 0 when
    // nothing follows skin.
    if (argc < 1 || std::string_view(argv[0]) != "make")
        return "the one skin command is `ovalmere skin make NAME` (try ovalmere skin --help)";
    // A flag of its own, since an empty argument counts as the name too; NameProblem then refuses
    // it.
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--replace") {
            options.Replace = true;
            continue;
        }
        auto handler = Handlers().find(argument);
        if (handler != Handlers().end()) {
            // A following option is not swallowed as the value: `--font --replace` is reported as
            // a font without a value.
            if (i + 1 == argc || std::string_view(argv[i + 1]).starts_with("--"))
                return std::string(argument) + " needs a value";
            if (auto problem = handler->second(options, argv[++i]))
                return problem;
        } else if (!named && !argument.starts_with("--")) {
            options.Name = argument;
            named = true;
        } else {
            return "unknown argument \"" + std::string(argument) + "\" (try ovalmere skin --help)";
        }
    }
    if (auto problem = NameProblem(options.Name))
        return problem;
    if (options.Root && options.Into)
        return "give --root or --into, not both";
    return std::nullopt;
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
    // The settings file is looked for in the install folder, but its SkinDir can point elsewhere.
    // Without the file or the key, base stays the install folder.
    if (file.Load((base + u"Ovalmere.txt").c_str()) && file.GetString(u"Main", u"SkinDir", skinDir, MAX_PATH))
        base = skinDir;
    return base + u"Skins\\" + Utf8ToWide(name);
}

} // namespace

int SkinCommand(int argc, char** argv)
{
    // Answered before Parse, which refuses a first word other than make.
    if (argc >= 1 && (std::string_view(argv[0]) == "--help" || std::string_view(argv[0]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    SkinOptions options;
    if (auto problem = Parse(argc, argv, options))
        return Fail(*problem, 2);

    std::filesystem::path folder;
    // The folder as messages name it: the host path for --into, else the device path rather than
    // the host folder behind it.
    std::string shown;
    if (options.Into) {
        folder = *options.Into;
        shown = folder.string();
    } else {
        if (options.Root)
            Device::SetRoot(*options.Root);
        std::u16string device = DeviceSkinFolder(options.Name);
        folder = Device::HostPath(device);
        shown = WideToUtf8(device);
    }
    if (!options.Replace) {
        // One file of the set is enough to refuse, and this runs before MakeSkin, so a refusal
        // leaves the folder as it was.
        for (const char* file : SkinFileNames) {
            std::error_code ignored;
            if (std::filesystem::exists(folder / file, ignored))
                return Fail(shown + " already holds " + file + "; give --replace to make the skin anew there", 1);
        }
    }
    if (auto problem = MakeSkin(options.Recipe, folder))
        return Fail(*problem, 1);
    // The hint about Skin= holds for the device's skin folder, so --into ends without a message.
    if (!options.Into)
        std::cout << "made the skin " << options.Name << " in " << shown << "; Skin=" << options.Name
                  << " in Ovalmere.txt shows it\n";
    return 0;
}
