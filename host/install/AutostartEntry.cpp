/*
 * Turns a command into a desktop entry and puts it in the user's autostart folder or removes it
 * from there. For On, SetAutostart builds the text first, compares it with what is there and
 * writes only when it could read no entry. The command passes through two layers of escaping in a
 * fixed order: ExecArgument for each argument, then EntryValue over the joined line.
 */
#include "AutostartEntry.h"
#include "Joined.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One argument as the Exec key quotes it: in double quotes when it holds a character the
// rules reserve, '"', '`', '$' and '\' escaped inside them; '%' doubled, since it starts a
// field code.
std::string ExecArgument(const std::string& argument)
{
    constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    // An empty argument needs quotes too, or it would vanish from the line; 100% holds nothing
    // reserved and becomes 100%% unquoted.
    bool needsQuotes = argument.empty() || argument.find_first_of(Reserved) != std::string::npos;
    for (char c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return needsQuotes ? '"' + quoted + '"' : quoted;
}

// A value of the file escapes each backslash once more, the Exec quoting's included.
std::string EntryValue(const std::string& text)
{
    // For the argument a$b, ExecArgument gives "a\$b" and this makes it "a\\$b"; a reader undoes
    // the two in reverse order.
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::optional<std::string> ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

fs::path AutostartFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    if (config && fs::path(config).is_absolute())
        folder = config;
    else
        folder = fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / ".config";
    return folder / "autostart" / "ovalmere-today.desktop";
}

// The command must hold at least the program, since front() of an empty vector is undefined.
std::string AutostartText(const std::vector<std::string>& command)
{
    std::string exec;
    for (const std::string& argument : command)
        AppendJoined(exec, " ", ExecArgument(argument));
    // TryExec names a program file and not a command line, so it gets the value's escaping but no
    // Exec quoting.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Ovalmere Today screen\n"
           "Comment=The Today screen with the Ovalmere clock, started with the session\n"
           "Exec="
        + EntryValue(exec)
        + "\n"
          "TryExec="
        + EntryValue(command.front())
        + "\n"
          "Icon=ovalmere\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

Result<std::string> SetAutostart(Autostart choice, const std::vector<std::string>& command)
{
    fs::path file = AutostartFile();
    std::error_code error;
    if (choice == Autostart::Off) {
        // remove gives false without an error when there is no file, so turning it off twice
        // succeeds.
        bool removed = fs::remove(file, error);
        if (error)
            return Failure { "cannot remove " + file.string() + ": " + error.message() };
        return std::string(removed ? "The Today screen no longer starts with the session (removed "
                                   : "The Today screen did not start with the session (there is no ")
            + file.string() + ")";
    }
    std::string text = AutostartText(command);
    if (std::optional<std::string> there = ReadText(file)) {
        // The texts must match byte for byte, so an entry for the same program with other
        // arguments is refused as well.
        if (*there == text)
            return "The Today screen starts with the session already (" + file.string() + ")";
        return Failure { file.string()
            + " is there and starts something else; remove it, or edit it yourself, and try again" };
    }
    fs::create_directories(file.parent_path(), error);
    if (error)
        return Failure { "cannot make " + file.parent_path().string() + ": " + error.message() };
    // Beside the entry, so that the rename stays on one file system, and with an ending other than
    // .desktop, so that a session doesn't take a half-written file for an entry.
    fs::path temporary = file;
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because buffered text may fail to reach the file only then.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return Failure { "cannot write " + temporary.string() + ": " + std::strerror(errno) };
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return Failure { "cannot write " + file.string() + ": " + error.message() };
    }
    return "The Today screen starts with the session from now on (" + file.string() + ")";
}
