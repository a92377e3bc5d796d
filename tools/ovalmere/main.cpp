// ovalmere: a companion command for users of the clock.
#include "CheckCommand.h"
#include "ChosenItem.h"
#include "EditCommand.h"
#include "Quoted.h"
#include "ScreenOptions.h"
#include "ShowCommand.h"
#include "SkinCommand.h"

#include "platform/device.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage
    = "usage: ovalmere show [--root DIR] [--item NAME] [--time \"YYYY-MM-DD HH:MM[:SS]\"]\n"
      "       ovalmere check [--root DIR] [--item NAME] [--fix] [--screen WxH] [--dpi N] [--time ...]\n"
      "       ovalmere edit [--root DIR] [--item NAME] [--skin]\n"
      "       ovalmere skin make NAME [--root DIR] [options] (see ovalmere skin --help)\n"
      "  show    print what the settings and skin files of the device root give, and where they are\n"
      "  check   say what the clock will make of the registry, the settings file and the skin,\n"
      "          one line per finding: path:line:column: error|warning|note: message\n"
      "  edit    open the settings file (--skin: the skin's skin.txt) in $VISUAL, else $EDITOR,\n"
      "          else sensible-editor, editor or vi, as a copy with LF line ends in UTF-8; write\n"
      "          it back with CR LF in the encoding it had, then check; an editor that fails or\n"
      "          changes nothing writes nothing back; a missing file starts as an empty [Main]\n"
      "  --root  the device root (default ~/.local/share/today/device)\n"
      "  --item  the clock, by the name it was installed under (today install --name NAME);\n"
      "          default the one named Ovalmere, or the only item the registry lists\n"
      "  --time  show: the local time to compose the date text for (default now); check: the\n"
      "          year whose widest date line is measured on the screen\n"
      "  --fix   check: first rewrite the settings and skin files with CR LF line ends in UTF-8\n"
      "          without a mark, keeping each old file beside it as NAME.bak\n"
      "  --screen, --dpi  check: the screen the clock is laid out on, as today's (default 240x320\n"
      "          at 96 dpi)\n"
      "Exit status: 0, 1 when check finds an error, 2 for a bad command line or root, or when\n"
      "edit writes nothing back because the editor failed or the file can't be written.\n";

// Returns 2, the exit status for a bad command line or root, so that main can report and leave in
// one statement.
int Fail(const std::string& message)
{
    std::cerr << "ovalmere: " << message << '\n';
    return 2;
}

} // namespace

// Reads the options in one pass, then checks how they fit together, then runs the command. --root,
// --time, --screen and --dpi act on the Device state as soon as they are read, while the item,
// --fix and --skin are kept for later, so options may stand before or after the command. The order
// after the loop matters: the root must be final and known to be a folder before the item is
// looked up, and the commands need the key found there.
int main(int argc, char** argv)
{
    // Under a file-size limit a write fails with EFBIG, which each writer tells in its own
    // words; the signal would end the program first without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Recognised only as the first word. SkinCommand reads its own options and help, and gets the
    // arguments behind `skin`, so its argv[0] is `make` in `ovalmere skin make Blue`.
    if (argc > 1 && std::string_view(argv[1]) == "skin")
        return SkinCommand(argc - 2, argv + 2);
    std::string_view command;
    bool fix = false;
    bool skin = false;
    std::optional<std::string> item;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Help and the version answer as soon as they are reached: a wrong argument before them
        // fails first, one behind them is not read.
        if (argument == "--help" || argument == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (argument == "--version") {
            // OVALMERE_VERSION has to be a string literal, since it is joined to the literals on
            // both sides when compiled.
            std::cout << "ovalmere " OVALMERE_VERSION "\n";
            return 0;
        }
        if (argument == "--screen" || argument == "--dpi") {
            if (i + 1 == argc)
                return Fail(std::string(argument) + " needs a value");
            std::string_view value = argv[++i];
            // Starts from the screen as set so far and changes only the part named, so --screen
            // and --dpi add up in either order.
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
        } else if (argument == "--item") {
            if (i + 1 == argc || !*argv[i + 1])
                return Fail("--item needs the name of an installed clock");
            item = argv[++i];
        } else if (argument == "--fix") {
            fix = true;
        } else if (argument == "--skin") {
            skin = true;
        } else if (command.empty() && (argument == "show" || argument == "check" || argument == "edit")) {
            // A second command word falls through to the unknown arguments, because command is no
            // longer empty.
            command = argument;
        } else {
            return Fail("unknown argument \"" + std::string(argument) + "\" (try --help)");
        }
    }
    if (command.empty())
        return Fail("no command given (try --help)");
    // Checked after the loop, as the command may come behind the option: `--fix check` means the
    // same as `check --fix`.
    if (fix && command != "check")
        return Fail("--fix goes with check only");
    if (skin && command != "edit")
        return Fail("--skin goes with edit only");
    std::error_code error;
    // Covers the default root as well as one given. The error code keeps a failed lookup from
    // throwing; it counts as no folder.
    if (!std::filesystem::is_directory(Device::Root(), error))
        return Fail("the device root \"" + Device::Root().string() + "\" is no folder (give --root DIR)");
    // Without --item the optional is empty, and the choice is left to ChosenItemKey.
    Result<WideString> itemKey = ChosenItemKey(item);
    if (!itemKey)
        return Fail(itemKey.Error());
    // check and edit return a status of their own; show ends with 0 once the root and the item are
    // found.
    if (command == "check")
        return CheckDevice(std::cout, fix ? CheckMode::Fix : CheckMode::Report, *itemKey);
    if (command == "edit")
        return EditDeviceFile(std::cout, skin ? EditedFile::Skin : EditedFile::Settings, *itemKey);
    ShowSettings(std::cout, *itemKey);
    return 0;
}
