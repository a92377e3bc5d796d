/*
 * Turns the arguments of `today` into a TodayOptions, or into a one-line failure, in two passes.
 * The first sorts them into a command, operands and options, looking each option up in a fixed
 * table and keeping its value as text. Once the command is known, the second pass checks that each
 * option belongs to it and runs the option's handler, which reads the value into TodayOptions.
 * Checks that compare options with each other or look at the disk come last, since options may
 * stand in any order. The first problem found ends the parse.
 */
#include "CommandLine.h"
#include "Joined.h"
#include "Quoted.h"
#include "ScreenOptions.h"
#include "screen/ItemRegistry.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

const char* const TodayVersion = "today " OVALMERE_VERSION;

// Nothing ties this text to the table in Specs, so an option added, renamed or moved to another
// command there has to be changed here too.
const char* const TodayUsage
    = "usage: today [run] [options]          show the Today screen in a window\n"
      "       today desktop [options]        show each item on the desktop in a window of its own, under the others\n"
      "       today snapshot FILE [options]  render the Today screen to a PNG file (- for standard output) and exit\n"
      "       today install LIB [options]    copy an item library and its files into the device and register it\n"
      "       today remove NAME [options]    take an installed item out of the device, keeping your own files\n"
      "\n"
      "options:\n"
      "  --root DIR        the device root (default ~/.local/share/today/device)\n"
      "  --screen WxH      the screen in pixels (default 240x320)\n"
      "  --dpi N           the screen's dots per inch (default 96; install picks the files for it)\n"
      "  --time \"YYYY-MM-DD HH:MM[:SS]\"\n"
      "                    snapshot: the clock's time; run: where the clock starts (default now)\n"
      "  --wallpaper PNG   the background, scaled to the screen (default a gradient)\n"
      "  --zoom N          run, desktop: window pixels per screen pixel (default what fits the display; desktop 1)\n"
      "  --at X,Y|CORNER   desktop: where the first item goes, the others below it: a point of the desktop or\n"
      "                    top-left, top-right, bottom-left, bottom-right of its work area (default each where\n"
      "                    Ctrl+drag left it, kept in ~/.config/today/desktop-places, else top-right)\n"
      "  --no-reload       run, desktop: don't show the items again when their files or the registry change\n"
      "  --autostart on|off\n"
      "                    run, desktop: start it so with the desktop session, or no longer; then exit\n"
      "  --tap X,Y         snapshot: press and release the stylus there first (repeatable)\n"
      "  --press X,Y       snapshot: hold the stylus there while rendering\n"
      "  --name NAME       install: the item's name (default the library's file name)\n"
      "  -h, --help, --version\n"
      "\n"
      "exit status: 0 done, 1 failed, 2 a bad command line, 3 run or desktop found no display\n";

namespace {

constexpr int LargestZoom = 8;

struct OptionSpec;

// Both members point elsewhere: Spec into the static table of Specs, Value into the caller's
// argument text, which must outlive the parse. Value stays empty for an option that takes none.
struct GivenOption {
    const OptionSpec* Spec;
    std::string_view Value;
};

// Applies one option's value to the options.
using OptionHandler = Result<void> (*)(TodayOptions& options, const GivenOption& given);

enum class Needs { Value, Nothing };

struct OptionSpec {
    std::string_view Name;
    // Decides whether the parser may take the following argument for this option, and whether "="
    // after its name is an error.
    Needs Value;
    // The commands it belongs to; empty: every command.
    std::vector<TodayCommand> Commands;
    // Runs in the order of the command line, after the command is known but before later options
    // are applied, so a handler can't rely on another option's value.
    OptionHandler Apply;
    // An option that is a command of its own (--help): answered before anything else is
    // looked at, whatever the rest of the line holds.
    std::optional<TodayCommand> Answers = std::nullopt;
};

// Takes the name from the table, so the message is the same for "--zoom 9" and "--zoom=9": "--zoom
// must be a number from 1 to 8, not" and then the quoted value.
Failure Bad(const GivenOption& given, std::string_view expected)
{
    return { std::string(given.Spec->Name) + " must be " + std::string(expected) + ", not " + Quoted(given.Value) };
}

Result<void> ApplyRoot(TodayOptions& options, const GivenOption& given)
{
    // "--root=" reaches this point with an empty value, because the parser only asks that a value
    // was given.
    if (given.Value.empty())
        return Bad(given, "a folder");
    options.Root = std::filesystem::path(given.Value);
    return {};
}

Result<void> ApplyScreen(TodayOptions& options, const GivenOption& given)
{
    auto size = ScreenSizeOf(given.Value);
    if (!size)
        return Bad(given, ScreenSizeWords);
    options.Screen.Width = size->first;
    options.Screen.Height = size->second;
    return {};
}

Result<void> ApplyDpi(TodayOptions& options, const GivenOption& given)
{
    auto dpi = DpiOf(given.Value);
    if (!dpi)
        return Bad(given, DpiWords);
    // One number serves both axes; the command line has no way to set them apart.
    options.Screen.DpiX = options.Screen.DpiY = *dpi;
    return {};
}

Result<void> ApplyTime(TodayOptions& options, const GivenOption& given)
{
    // The device's clock runs on for thousands of years from any time of these.
    options.Time = Device::ParseTime(given.Value);
    if (!options.Time)
        return Bad(given, "\"YYYY-MM-DD HH:MM[:SS]\", a time that exists in the years 1601 to 9999");
    return {};
}

Result<void> ApplyWallpaper(TodayOptions& options, const GivenOption& given)
{
    if (given.Value.empty())
        return Bad(given, "a PNG file");
    options.Wallpaper = std::filesystem::path(given.Value);
    return {};
}

Result<void> ApplyZoom(TodayOptions& options, const GivenOption& given)
{
    auto zoom = WholeNumber(given.Value);
    // The missing number is ruled out first, since the range tests read through the optional. With
    // LargestZoom at 8, 1 and 8 are accepted, 0 and 9 refused.
    if (!zoom || *zoom < 1 || *zoom > LargestZoom)
        return Bad(given, "a number from 1 to " + std::to_string(LargestZoom));
    options.Zoom = *zoom;
    return {};
}

Result<void> ApplyAutostart(TodayOptions& options, const GivenOption& given)
{
    if (given.Value == "on")
        options.StartWithSession = Autostart::On;
    else if (given.Value == "off")
        options.StartWithSession = Autostart::Off;
    else
        return Bad(given, "on or off");
    return {};
}

Result<void> ApplyAt(TodayOptions& options, const GivenOption& given)
{
    static constexpr std::pair<std::string_view, DesktopCorner> corners[] = {
        { "top-left", DesktopCorner::TopLeft },
        { "top-right", DesktopCorner::TopRight },
        { "bottom-left", DesktopCorner::BottomLeft },
        { "bottom-right", DesktopCorner::BottomRight },
    };
    // Corner names must match exactly, case included; anything else is then tried as a point, so
    // the failure below names both forms.
    for (const auto& [name, corner] : corners) {
        if (given.Value == name) {
            options.Place = DesktopPlace { std::nullopt, corner };
            return {};
        }
    }
    auto point = NumberPair(given.Value, ',');
    if (!point)
        return Bad(given, "X,Y or one of top-left, top-right, bottom-left, bottom-right");
    options.Place = DesktopPlace { POINT { point->first, point->second } };
    return {};
}

Result<void> ApplyNoReload(TodayOptions& options, const GivenOption&)
{
    // The one handler that ignores its argument yet changes the options: the option's presence is
    // the whole message.
    options.FollowFiles = false;
    return {};
}

// Shared by --tap and --press. It only reads the numbers; whether the point lies on the screen
// waits for Check, as --screen may come later on the line.
Result<POINT> StylusPoint(const GivenOption& given)
{
    auto point = NumberPair(given.Value, ',');
    if (!point)
        return Bad(given, "X,Y");
    return POINT { point->first, point->second };
}

Result<void> ApplyTap(TodayOptions& options, const GivenOption& given)
{
    auto point = StylusPoint(given);
    if (!point)
        return Failure { point.Error() };
    // Taps add up in the order given, whereas most repeated options simply overwrite the earlier
    // value.
    options.Taps.push_back(*point);
    return {};
}

Result<void> ApplyPress(TodayOptions& options, const GivenOption& given)
{
    auto point = StylusPoint(given);
    if (!point)
        return Failure { point.Error() };
    // A second --press is refused rather than left to replace the first. A malformed second point
    // is reported as such before this test is reached.
    if (options.Press)
        return Failure { "--press is given twice; the stylus is held at one point" };
    options.Press = *point;
    return {};
}

Result<void> ApplyName(TodayOptions& options, const GivenOption& given)
{
    if (!IsItemName(given.Value))
        return Bad(given, "one name of 1 to 31 characters without \\, /, \" or a control character");
    options.Name = std::string(given.Value);
    return {};
}

// The options that answer as commands need nothing applied.
Result<void> ApplyNothing(TodayOptions&, const GivenOption&)
{
    return {};
}

// Built once on first use and never changed afterwards, so the pointers FindSpec hands out stay
// valid. An empty command list means the option goes with every command.
const std::vector<OptionSpec>& Specs()
{
    static const std::vector<OptionSpec> specs = {
        { "--root", Needs::Value, {}, ApplyRoot },
        { "--screen", Needs::Value, {}, ApplyScreen },
        { "--dpi", Needs::Value, {}, ApplyDpi },
        { "--time", Needs::Value, {}, ApplyTime },
        { "--wallpaper", Needs::Value, {}, ApplyWallpaper },
        { "--zoom", Needs::Value, { TodayCommand::Run, TodayCommand::Desktop }, ApplyZoom },
        { "--at", Needs::Value, { TodayCommand::Desktop }, ApplyAt },
        { "--no-reload", Needs::Nothing, { TodayCommand::Run, TodayCommand::Desktop }, ApplyNoReload },
        { "--autostart", Needs::Value, { TodayCommand::Run, TodayCommand::Desktop }, ApplyAutostart },
        { "--tap", Needs::Value, { TodayCommand::Snapshot }, ApplyTap },
        { "--press", Needs::Value, { TodayCommand::Snapshot }, ApplyPress },
        { "--name", Needs::Value, { TodayCommand::Install }, ApplyName },
        { "--help", Needs::Nothing, {}, ApplyNothing, TodayCommand::Help },
        { "-h", Needs::Nothing, {}, ApplyNothing, TodayCommand::Help },
        { "--version", Needs::Nothing, {}, ApplyNothing, TodayCommand::Version },
    };
    return specs;
}

const OptionSpec* FindSpec(std::string_view name)
{
    for (const OptionSpec& spec : Specs()) {
        if (spec.Name == name)
            return &spec;
    }
    // Names match only in full, so a shortened option such as "--wall" is unknown.
    return nullptr;
}

const char* CommandName(TodayCommand command)
{
    switch (command) {
    case TodayCommand::Run:
        return "run";
    case TodayCommand::Desktop:
        return "desktop";
    case TodayCommand::Snapshot:
        return "snapshot";
    case TodayCommand::Install:
        return "install";
    case TodayCommand::Remove:
        return "remove";
    // Help and Version have no verb, only options, and so no name here. CommandNamed must not try
    // them, or an empty argument would match one.
    default:
        return "";
    }
}

// The command a verb names, by the names CommandName gives.
std::optional<TodayCommand> CommandNamed(std::string_view verb)
{
    for (TodayCommand command : { TodayCommand::Run, TodayCommand::Desktop, TodayCommand::Snapshot,
             TodayCommand::Install, TodayCommand::Remove }) {
        if (verb == CommandName(command))
            return command;
    }
    return std::nullopt;
}

// The far edges are outside: on a 240x320 screen 239,319 is the last point, and 240,0 is already
// off.
bool OnScreen(const Device::ScreenSettings& screen, POINT point)
{
    return point.x >= 0 && point.y >= 0 && point.x < screen.Width && point.y < screen.Height;
}

std::string PointText(POINT point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// What can only be checked once every option is known.
Result<void> Check(const TodayOptions& options)
{
    std::string screen = std::to_string(options.Screen.Width) + "x" + std::to_string(options.Screen.Height);
    for (POINT tap : options.Taps) {
        if (!OnScreen(options.Screen, tap))
            return Failure { "--tap " + PointText(tap) + " is off the " + screen + " screen" };
    }
    if (options.Press && !OnScreen(options.Screen, *options.Press))
        return Failure { "--press " + PointText(*options.Press) + " is off the " + screen + " screen" };
    // Passing an error code keeps the file tests below from throwing; a path that can't be
    // examined counts as not there.
    std::error_code error;
    if (options.Wallpaper && !std::filesystem::is_regular_file(*options.Wallpaper, error))
        return Failure { "--wallpaper: no such file: " + options.Wallpaper->string() };
    // Install and remove are left out, so for them a --root that doesn't exist is not refused
    // here.
    bool showsTheScreen = options.Command == TodayCommand::Run || options.Command == TodayCommand::Desktop
        || options.Command == TodayCommand::Snapshot;
    if (showsTheScreen && options.Root && !std::filesystem::is_directory(*options.Root, error))
        return Failure { "--root: no such folder: " + options.Root->string() };
    if (options.Command == TodayCommand::Snapshot) {
        // A bare file name, or "-" for standard output, has no parent path and so passes without a
        // folder test.
        std::filesystem::path folder = options.Output.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            return Failure { "snapshot: no such folder for " + options.Output.string() };
    }
    if (options.Command == TodayCommand::Install && !std::filesystem::is_regular_file(options.Library, error))
        return Failure { "install: no such file: " + options.Library.string() };
    return {};
}

} // namespace

Result<TodayOptions> ParseCommandLine(const std::vector<std::string_view>& arguments)
{
    TodayOptions options;
    std::optional<TodayCommand> command;
    std::optional<TodayCommand> answer;
    std::vector<std::string_view> operands;
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // A lone "-" is an operand, not an option, so that snapshot can be told to write to
        // standard output.
        if (!argument.starts_with("-") || argument == "-") {
            // Only the first verb becomes the command. Later ones are operands, so "remove
            // desktop" removes an item called desktop, while "run desktop" fails further down with
            // an unexpected argument.
            if (!command && CommandNamed(argument))
                command = CommandNamed(argument);
            else
                operands.push_back(argument);
            continue;
        }
        // Splits at the first "=", so "--root=/a=b" gives the value "/a=b". Without one, find
        // returns npos and substr yields the whole argument as the name.
        std::size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        const OptionSpec* spec = FindSpec(name);
        if (!spec)
            return Failure { "unknown option " + Quoted(name) + " (try --help)" };
        GivenOption option { spec, {} };
        if (spec->Value == Needs::Value) {
            // Only a leading "--" stops the next argument from being taken as the value, so "--at
            // -5,3" still reaches ApplyAt with "-5,3". Taking it also advances i, which keeps it
            // from being read again as an argument.
            if (equals != std::string_view::npos)
                option.Value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--"))
                option.Value = arguments[++i];
            else
                return Failure { std::string(name) + " needs a value" };
        } else if (equals != std::string_view::npos) {
            return Failure { std::string(name) + " takes no value" };
        }
        // The first answering option wins: "--version --help" gives the version.
        if (!answer)
            answer = spec->Answers;
        given.push_back(option);
    }
    // Leaves before operands are counted or handlers run, so "snapshot --help" answers without
    // asking for a FILE.
    if (answer) {
        options.Command = *answer;
        return options;
    }
    options.Command = command.value_or(TodayCommand::Run);
    // Run and desktop take no operand; snapshot, install and remove take exactly one, which makes
    // operands[0] valid for them below.
    std::size_t wanted = options.Command == TodayCommand::Run || options.Command == TodayCommand::Desktop ? 0 : 1;
    if (operands.size() < wanted)
        return Failure { std::string(CommandName(options.Command))
            + (options.Command == TodayCommand::Snapshot      ? " needs a FILE to write"
                    : options.Command == TodayCommand::Remove ? " needs the NAME of an installed item"
                                                              : " needs a LIB to install") };
    // With too many operands, operands[wanted] is the first surplus one: for "install a b" that is
    // "b".
    if (operands.size() > wanted)
        return Failure { "unexpected argument " + Quoted(operands[wanted]) + " (try --help)" };
    if (options.Command == TodayCommand::Snapshot)
        options.Output = std::filesystem::path(operands[0]);
    if (options.Command == TodayCommand::Install)
        options.Library = std::filesystem::path(operands[0]);
    if (options.Command == TodayCommand::Remove) {
        // The same test --name goes through, so both commands accept the same names.
        if (!IsItemName(operands[0]))
            return Failure { "remove: " + Quoted(operands[0]) + " is no item name" };
        options.Item = std::string(operands[0]);
    }
    for (const GivenOption& option : given) {
        const auto& commands = option.Spec->Commands;
        // Membership is tested before the value is read, so a misplaced option is reported as
        // misplaced even when its value is bad too.
        if (!commands.empty() && std::find(commands.begin(), commands.end(), options.Command) == commands.end()) {
            std::string names;
            for (TodayCommand named : commands)
                AppendJoined(names, " and ", CommandName(named));
            return Failure { std::string(option.Spec->Name) + " is for " + names + " only" };
        }
        if (auto applied = option.Spec->Apply(options, option); !applied)
            return Failure { applied.Error() };
    }
    // Has to follow the loop: "--tap 300,10 --screen 400x300" is valid, though the tap is off the
    // default screen.
    if (auto checked = Check(options); !checked)
        return Failure { checked.Error() };
    return options;
}
