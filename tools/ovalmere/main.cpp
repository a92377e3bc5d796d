// ovalmere: a companion command for users of the clock.
#include "ShowCommand.h"
#include "SkinCommand.h"

#include "platform/device.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: ovalmere show [--root DIR] [--time \"YYYY-MM-DD HH:MM[:SS]\"]\n"
                              "       ovalmere skin make NAME [--root DIR] [options] (see ovalmere skin --help)\n"
                              "  show    print what the settings and skin files of the device root give\n"
                              "  --root  the device root (default ~/.local/share/today/device)\n"
                              "  --time  the local time to compose the date text for (default now)\n";

int Fail(const std::string& message)
{
    std::cerr << "ovalmere: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "skin")
        return SkinCommand(argc - 2, argv + 2);
    std::string_view command;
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
        if (argument == "--root" || argument == "--time") {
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
        } else if (command.empty() && argument == "show") {
            command = argument;
        } else {
            return Fail("unknown argument \"" + std::string(argument) + "\" (try --help)");
        }
    }
    if (command.empty())
        return Fail("no command given (try --help)");
    ShowSettings(std::cout);
    return 0;
}
