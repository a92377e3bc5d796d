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

#include <iostream>

namespace {

constexpr int Failed = 1;
constexpr int BadUsage = 2;
constexpr int NoDisplay = 3;

int Fail(const std::string& message, int code)
{
    std::cerr << "today: " << message << '\n';
    return code;
}

std::unique_ptr<Background> MakeBackground(const TodayOptions& options, int& exitCode)
{
    auto background = Background::Make(options.Screen.Width, options.Screen.Height, options.Wallpaper);
    if (auto* reason = std::get_if<std::string>(&background)) {
        exitCode = Fail(*reason, BadUsage);
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Background>>(background));
}

// The screen with its items, or nothing once the reason was told.
std::unique_ptr<TodayScreen> StartScreen(std::unique_ptr<Background> background, int& exitCode)
{
    auto started = TodayScreen::Start(std::move(background));
    if (auto* reason = std::get_if<std::string>(&started)) {
        exitCode = Fail(*reason, Failed);
        return nullptr;
    }
    auto screen = std::move(std::get<std::unique_ptr<TodayScreen>>(started));
    std::vector<std::string> problems = screen->LoadItems();
    for (const std::string& problem : problems)
        Fail(problem, 0);
    if (problems.empty() && screen->Items().empty())
        Fail("the device at " + Device::Root().string() + " lists no items; `today install LIB` installs one", 0);
    return screen;
}

int Run(const TodayOptions& options)
{
    if (options.Time)
        Device::StartClockAt(*options.Time);
    int exitCode = 0;
    auto background = MakeBackground(options, exitCode);
    if (!background)
        return exitCode;
    auto opened = SdlScreen::Open(options.Zoom);
    if (auto* reason = std::get_if<std::string>(&opened))
        return Fail(*reason + "; `today snapshot FILE` renders the screen without one", NoDisplay);
    auto& window = std::get<std::unique_ptr<SdlScreen>>(opened);
    auto screen = StartScreen(std::move(background), exitCode);
    if (!screen)
        return exitCode;
    RunScreen(*screen, *window, options.FollowFiles ? FollowFiles::Yes : FollowFiles::No);
    return 0;
}

int Snapshot(const TodayOptions& options)
{
    if (options.Time)
        Device::PinClock(*options.Time);
    int exitCode = 0;
    auto background = MakeBackground(options, exitCode);
    if (!background)
        return exitCode;
    auto screen = StartScreen(std::move(background), exitCode);
    if (!screen)
        return exitCode;
    PngScreen file(options.Output);
    PrepareSnapshot(*screen, file, options.Taps, options.Press);
    if (auto problem = file.Show())
        return Fail(*problem, Failed);
    return 0;
}

int Install(const TodayOptions& options)
{
    auto installed = InstallItem(options.Library, options.Name, options.Screen.DpiX);
    if (auto* reason = std::get_if<std::string>(&installed))
        return Fail(*reason, Failed);
    const Installation& item = std::get<Installation>(installed);
    std::cout << "Installed " << item.Name << " as " << WideToUtf8(item.Library) << " with " << item.Files
              << (item.Files == 1 ? " file" : " files");
    if (item.Dpi)
        std::cout << " (those for " << *item.Dpi << " dpi)";
    std::cout << " in " << Device::Root().string() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(arguments);
    if (auto* error = std::get_if<CommandLineError>(&parsed))
        return Fail(error->Message, BadUsage);
    const TodayOptions& options = std::get<TodayOptions>(parsed);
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
