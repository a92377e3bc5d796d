// today: the Today screen. Shows the items the device's registry lists in a window or in a
// PNG file, and installs item libraries into the device.
#include "Background.h"
#include "CommandLine.h"
#include "ItemInstaller.h"
#include "PngScreen.h"
#include "ScreenLoop.h"
#include "SdlScreen.h"
#include "TodayScreen.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int Failed = 1;
constexpr int BadUsage = 2;
constexpr int NoDisplay = 3;

int Fail(const std::string& message, int code)
{
    std::cerr << "today: " << message << '\n';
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

int Run(const TodayOptions& options)
{
    if (options.Time && !Device::StartClockAt(*options.Time))
        return Fail("--time: the device's clock can't start at that time", BadUsage);
    auto background = MakeBackground(options);
    if (!background)
        return Fail(background.Error(), BadUsage);
    auto window = SdlScreen::Open(options.Zoom);
    if (!window)
        return Fail(window.Error() + "; `today snapshot FILE` renders the screen without one", NoDisplay);
    auto screen = StartScreen(std::move(*background));
    if (!screen)
        return Fail(screen.Error(), Failed);
    RunScreen(**screen, **window, options.FollowFiles ? FollowFiles::Yes : FollowFiles::No);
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
        std::cout << "Kept " << WideToUtf8(kept) << ", which was edited since it was installed; the new one is "
                  << WideToUtf8(kept) << ".new\n";
    std::cout << "Installed " << installed->Name << " as " << WideToUtf8(installed->Library) << " with "
              << installed->Files << (installed->Files == 1 ? " file" : " files");
    if (installed->Dpi)
        std::cout << " (those for " << *installed->Dpi << " dpi)";
    std::cout << " in " << Device::Root().string() << '\n';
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
        std::cout << TodayUsage;
        return 0;
    case TodayCommand::Version:
        std::cout << TodayVersion << '\n';
        return 0;
    case TodayCommand::Install:
        return Install(options);
    case TodayCommand::Snapshot:
        return Snapshot(options);
    case TodayCommand::Run:
        return Run(options);
    }
    return 0;
}
