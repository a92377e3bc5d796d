// ovalmere: a companion command for users of the clock.
#include "CheckCommand.h"
#include "Quoted.h"
#include "ScreenOptions.h"
#include "ShowCommand.h"
#include "SkinCommand.h"

#include "platform/device.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage
    = "usage: ovalmere show [--root DIR] [--time \"YYYY-MM-DD HH:MM[:SS]\"]\n"
      "       ovalmere check [--root DIR] [--fix] [--screen WxH] [--dpi N] [--time ...]\n"
      "       ovalmere skin make NAME [--root DIR] [options] (see ovalmere skin --help)\n"
      "  show    print what the settings and skin files of the device root give\n"
      "  check   say what the clock will make of the registry, the settings file and the skin,\n"
      "          one line per finding: path:line:column: error|warning|note: message\n"
      "  --root  the device root (default ~/.local/share/today/device)\n"
      "  --time  show: the local time to compose the date text for (default now); check: the\n"
      "          year whose widest date line is measured on the screen\n"
      "  --fix   check: first rewrite the settings and skin files with CR LF line ends in UTF-8\n"
      "          without a mark, keeping each old file beside it as NAME.bak\n"
      "  --screen, --dpi  check: the screen the clock is laid out on, as today's (default 240x320\n"
      "          at 96 dpi)\n"
      "Exit status: 0, 1 when check finds an error, 2 for a bad command line or root.\n";

int Fail(const std::string& message)
{
    std::cerr << "ovalmere: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Under a file-size limit a write fails with EFBIG, which each writer tells in its own
    // words; the signal would end the program first without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && std::string_view(argv[1]) == "skin")
        return SkinCommand(argc - 2, argv + 2);
    std::string_view command;
    bool fix = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (argument == "--version") {
            std::cout << "ovalmere 0.1.0\n";
            return 0;
        }
        if (argument == "--screen" || argument == "--dpi") {
            if (i + 1 == argc)
                return Fail(std::string(argument) + " needs a value");
            std::string_view value = argv[++i];
            Device::ScreenSettings screen = Device::Screen();
            if (argument == "--screen") {
                auto size = ScreenSizeOf(value);
                if (!size)
                    return Fail("--screen must be " + ScreenSizeWords + ", not " + Quoted(value));
                screen.Width = size->first;
                screen.Height = size->second;
            } else if (auto dpi = DpiOf(value)) {
                screen.DpiX = screen.DpiY = *dpi;
            } else {
                return Fail("--dpi must be " + DpiWords + ", not " + Quoted(value));
            }
            Device::SetScreen(screen);
        } else if (argument == "--root" || argument == "--time") {
            if (i + 1 == argc)
                return Fail(std::string(argument) + " needs a value");
            std::string_view value = argv[++i];
            if (argument == "--root") {
                if (value.empty())
                    return Fail("--root needs a folder");
                Device::SetRoot(std::string(value));
            } else if (auto time = Device::ParseTime(value)) {
                Device::PinClock(*time);
            } else {
                return Fail("--time must be \"YYYY-MM-DD HH:MM[:SS]\", not \"" + std::string(value) + "\"");
            }
        } else if (argument == "--fix") {
            fix = true;
        } else if (command.empty() && (argument == "show" || argument == "check")) {
            command = argument;
        } else {
            return Fail("unknown argument \"" + std::string(argument) + "\" (try --help)");
        }
    }
    if (command.empty())
        return Fail("no command given (try --help)");
    if (fix && command != "check")
        return Fail("--fix goes with check only");
    std::error_code error;
    if (!std::filesystem::is_directory(Device::Root(), error))
        return Fail("the device root \"" + Device::Root().string() + "\" is no folder (give --root DIR)");
    if (command == "check")
        return CheckDevice(std::cout, fix ? CheckMode::Fix : CheckMode::Report);
    ShowSettings(std::cout);
    return 0;
}
