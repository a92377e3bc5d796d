// today: the Today screen. Shows the items the device's registry lists in a window or in a
// PNG file, and installs item libraries into the device.
#include "CommandLine.h"
#include "Joined.h"
#include "Say.h"
#include "display/DisplayModule.h"
#include "display/PngScreen.h"
#include "install/ItemInstaller.h"
#include "install/ItemRemover.h"
#include "loop/ScreenLoop.h"
#include "screen/Background.h"
#include "screen/ItemRegistry.h"
#include "screen/TodayScreen.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int Failed = 1;
constexpr int BadUsage = 2;
constexpr int NoDisplay = 3;

int Fail(const std::string& message, int code)
{
    Say(stderr, "today: " + message + "\n");
    return code;
}

Result<std::unique_ptr<Background>> MakeBackground(const TodayOptions& options)
{
    return Background::Make(options.Screen.Width, options.Screen.Height, options.Wallpaper);
}

// The screen with its items; an item that can't be shown is named on stderr.
Result<std::unique_ptr<TodayScreen>> StartScreen(std::unique_ptr<Background> background)
{
    auto screen = TodayScreen::Start(std::move(background));
    if (!screen)
        return screen;
    std::vector<std::string> problems = (*screen)->LoadItems();
    for (const std::string& problem : problems)
        Fail(problem, 0);
    if (problems.empty() && (*screen)->Items().empty()) {
        // An empty list may be a registry that could not be read: that is what to say.
        if (std::string unread = Device::RegistryReadProblem(); !unread.empty())
            Fail("the registry lists no items, since " + unread, 0);
        else
            Fail("the device at " + Device::Root().string() + " lists no items; `today install LIB` installs one", 0);
    }
    return screen;
}

// The text --at takes for the place.
std::string PlaceText(const DesktopPlace& place)
{
    if (place.Point)
        return std::to_string(place.Point->x) + "," + std::to_string(place.Point->y);
    switch (place.Corner) {
    case DesktopCorner::TopLeft:
        return "top-left";
    case DesktopCorner::TopRight:
        return "top-right";
    case DesktopCorner::BottomLeft:
        return "bottom-left";
    case DesktopCorner::BottomRight:
        return "bottom-right";
    }
    return "top-right";
}

// What the autostart entry starts: this program with the verb, and the options given
// beside --autostart, its paths made absolute, since the session starts it from elsewhere.
std::vector<std::string> SessionCommand(const TodayOptions& options, const char* verb)
{
    std::error_code error;
    std::vector<std::string> command = { std::filesystem::read_symlink("/proc/self/exe", error).string(), verb };
    auto add = [&](const char* option, const std::string& value) {
        command.push_back(option);
        command.push_back(value);
    };
    if (options.Root)
        add("--root", std::filesystem::absolute(*options.Root, error).string());
    const Device::ScreenSettings standard;
    if (options.Screen.Width != standard.Width || options.Screen.Height != standard.Height)
        add("--screen", std::to_string(options.Screen.Width) + "x" + std::to_string(options.Screen.Height));
    if (options.Screen.DpiX != standard.DpiX)
        add("--dpi", std::to_string(options.Screen.DpiX));
    if (options.Wallpaper)
        add("--wallpaper", std::filesystem::absolute(*options.Wallpaper, error).string());
    if (options.Zoom)
        add("--zoom", std::to_string(*options.Zoom));
    if (options.Place)
        add("--at", PlaceText(*options.Place));
    if (!options.FollowFiles)
        command.push_back("--no-reload");
    return command;
}

// Writes or removes the autostart entry for the verb, and says which.
int SetSessionStart(const TodayOptions& options, const char* verb)
{
    auto told = SetAutostart(*options.StartWithSession, SessionCommand(options, verb));
    if (!told)
        return Fail(told.Error(), Failed);
    Say(stdout, *told + "\n");
    return 0;
}

int Run(const TodayOptions& options)
{
    if (options.StartWithSession)
        return SetSessionStart(options, "run");
    if (options.Time && !Device::StartClockAt(*options.Time))
        return Fail("--time: the device's clock can't start at that time", BadUsage);
    auto background = MakeBackground(options);
    if (!background)
        return Fail(background.Error(), BadUsage);
    auto window = OpenWindowScreen(options.Zoom);
    if (!window)
        return Fail(window.Error() + "; `today snapshot FILE` renders the screen without one", NoDisplay);
    auto screen = StartScreen(std::move(*background));
    if (!screen)
        return Fail(screen.Error(), Failed);
    RunScreen(**screen, *window->Screen, options.FollowFiles ? FollowFiles::Yes : FollowFiles::No);
    return 0;
}

// Each item in a window of its own on the desktop. The screen's background answers the
// items' watermark requests in black and white, from which the desktop sees what shows
// through; the host's own background is shown where the desktop has none.
int Desktop(const TodayOptions& options)
{
    if (options.StartWithSession)
        return SetSessionStart(options, "desktop");
    if (options.Time && !Device::StartClockAt(*options.Time))
        return Fail("--time: the device's clock can't start at that time", BadUsage);
    auto own = MakeBackground(options);
    if (!own)
        return Fail(own.Error(), BadUsage);
    auto desktop = OpenDesktopScreen(options.Place, options.Zoom.value_or(1));
    if (!desktop)
        return Fail(desktop.Error(), NoDisplay);
    auto seeThrough = Background::Make(options.Screen.Width, options.Screen.Height, std::nullopt);
    if (!seeThrough)
        return Fail(seeThrough.Error(), Failed);
    Background& painted = **seeThrough;
    auto screen = StartScreen(std::move(*seeThrough));
    if (!screen)
        return Fail(screen.Error(), Failed);
    desktop->Screen->Attach(**screen, painted, (*own)->Pixels());
    RunScreen(**screen, *desktop->Screen, options.FollowFiles ? FollowFiles::Yes : FollowFiles::No);
    return 0;
}

// The file a snapshot is to write while it isn't written yet: an exit meanwhile (an item
// that calls exit) must not tell success.
const char* UnwrittenSnapshot = nullptr;

void FailUnwrittenSnapshot()
{
    if (!UnwrittenSnapshot)
        return;
    std::string line
        = std::string("today: snapshot: the process was ended before ") + UnwrittenSnapshot + " was written\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(Failed);
}

int Snapshot(const TodayOptions& options)
{
    if (options.Output == "-" && ::isatty(STDOUT_FILENO))
        return Fail("snapshot -: standard output is a terminal; send it to a file or a program", BadUsage);
    if (options.Time && !Device::PinClock(*options.Time))
        return Fail("--time: the device's clock can't show that time", BadUsage);
    auto background = MakeBackground(options);
    if (!background)
        return Fail(background.Error(), BadUsage);
    auto screen = StartScreen(std::move(*background));
    if (!screen)
        return Fail(screen.Error(), Failed);
    UnwrittenSnapshot = options.Output.c_str();
    std::atexit(FailUnwrittenSnapshot);
    PngScreen file(options.Output);
    PrepareSnapshot(**screen, file, options.Taps, options.Press);
    auto shown = file.Show();
    UnwrittenSnapshot = nullptr;
    if (!shown)
        return Fail(shown.Error(), Failed);
    return 0;
}

int Install(const TodayOptions& options)
{
    if (auto checked = CheckItemLibrary(options.Library); !checked)
        return Fail(checked.Error(), BadUsage);
    auto installed = InstallItem(options.Library, options.Name, options.Screen.DpiX);
    if (!installed)
        return Fail(installed.Error(), Failed);
    for (const std::u16string& kept : installed->Kept)
        Say(stdout,
            "Kept " + WideToUtf8(kept) + ", which was edited since it was installed; the new one is " + WideToUtf8(kept)
                + ".new\n");
    std::string told = "Installed " + installed->Name + " as " + WideToUtf8(installed->Library) + " with "
        + std::to_string(installed->Files) + (installed->Files == 1 ? " file" : " files");
    if (installed->Dpi)
        told += " (those for " + std::to_string(*installed->Dpi) + " dpi)";
    Say(stdout, told + " in " + Device::Root().string() + "\n");
    return 0;
}

// The listed item of that name, compared as the registry compares key names.
std::optional<std::u16string> ListedName(const std::string& name)
{
    std::u16string wide = Utf8ToWide(name);
    for (const ListedItem& item : ListedItems()) {
        if (_wcsicmp(item.Name.c_str(), wide.c_str()) == 0)
            return item.Name;
    }
    return std::nullopt;
}

int Remove(const TodayOptions& options)
{
    std::optional<std::u16string> name = ListedName(options.Item);
    if (!name) {
        std::string listed;
        for (const ListedItem& item : ListedItems())
            AppendJoined(listed, ", ", WideToUtf8(item.Name));
        return Fail("remove: the device at " + Device::Root().string() + " lists no item named " + options.Item
                + (listed.empty() ? std::string(" (it lists none)") : " (it lists " + listed + ")"),
            BadUsage);
    }
    auto removed = RemoveItem(*name);
    if (!removed)
        return Fail(removed.Error(), Failed);
    std::string folder = WideToUtf8(removed->Path);
    std::string told = "Removed " + WideToUtf8(*name) + " from the device at " + Device::Root().string();
    switch (removed->Found) {
    case Removal::Folder::Missing:
        told += "; it had no folder " + folder + "\n";
        break;
    case Removal::Folder::Unrecorded:
        told += "; its folder " + folder + " stays as it is, since no install recorded what is its own\n";
        break;
    case Removal::Folder::Installed:
        told += " with " + std::to_string(removed->Removed) + (removed->Removed == 1 ? " file" : " files") + "\n";
        if (!removed->Kept.empty()) {
            std::string kept;
            for (const std::string& file : removed->Kept)
                AppendJoined(kept, ", ", file);
            told += "Kept in " + folder + " what you changed or added since the install: " + kept + "\n";
        }
        break;
    }
    Say(stdout, told);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Under a file-size limit a write fails with EFBIG, which each writer tells in its own
    // words (install's copy, the snapshot); the signal would end the program first without one.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(arguments);
    if (!parsed)
        return Fail(parsed.Error(), BadUsage);
    const TodayOptions& options = *parsed;
    if (options.Root)
        Device::SetRoot(*options.Root);
    Device::SetScreen(options.Screen);
    switch (options.Command) {
    case TodayCommand::Help:
        Say(stdout, TodayUsage);
        return 0;
    case TodayCommand::Version:
        Say(stdout, std::string(TodayVersion) + "\n");
        return 0;
    case TodayCommand::Install:
        return Install(options);
    case TodayCommand::Remove:
        return Remove(options);
    case TodayCommand::Snapshot:
        return Snapshot(options);
    case TodayCommand::Run:
        return Run(options);
    case TodayCommand::Desktop:
        return Desktop(options);
    }
    return 0;
}
