#include "CommandLine.h"

#include "MessageText.h"
#include "Quoted.h"
#include "ScreenOptions.h"

#include <algorithm>
#include <charconv>

const char* const HostUsage = "usage: today-win32 FILE --dll PATH --dll-value WINPATH --background PNG [options]\n"
                              "  renders the Today screen with one item to the PNG file FILE and exits\n"
                              "\n"
                              "  --dll PATH          the item library to load\n"
                              "  --dll-value WINPATH the item's registry \"DLL\" value, by which it finds its files\n"
                              "  --background PNG    the screen's background, a PNG of the screen's size\n"
                              "  --screen WxH        the screen in pixels (default 240x320): the display's size\n"
                              "  --dpi N             the dots per inch the display must have (default: not checked)\n"
                              "  --time \"YYYY-MM-DD HH:MM[:SS]\"  the clock's time (default the real clock)\n"
                              "  --tap X,Y           press and release the stylus there first (repeatable)\n"
                              "  --press X,Y         hold the stylus there while rendering\n"
                              "\n"
                              "exit status: 0 done, 1 failed, 2 a bad command line\n";

namespace {

// Exactly "YYYY-MM-DD HH:MM" with an optional ":SS", naming a time that exists; the day of
// the week is filled in.
std::optional<SYSTEMTIME> ParseTime(std::string_view text)
{
    constexpr std::string_view Pattern = "9999-99-99 99:99:99";
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (Pattern[i] == '9' ? !digit : text[i] != Pattern[i])
            return std::nullopt;
    }
    auto number
        = [&](std::size_t at, std::size_t length) { return static_cast<WORD>(*WholeNumber(text.substr(at, length))); };
    SYSTEMTIME time {};
    time.wYear = number(0, 4);
    time.wMonth = number(5, 2);
    time.wDay = number(8, 2);
    time.wHour = number(11, 2);
    time.wMinute = number(14, 2);
    time.wSecond = text.size() == 19 ? number(17, 2) : 0;
    // The round trip refuses a day the month lacks and a year before 1601, and gives the
    // day of the week.
    FILETIME instant {};
    SYSTEMTIME checked {};
    if (!SystemTimeToFileTime(&time, &instant) || !FileTimeToSystemTime(&instant, &checked))
        return std::nullopt;
    return checked;
}

struct GivenValue {
    std::string_view Name;
    std::wstring_view Value;
    std::string Text; // the value as UTF-8, for parsing and messages
};

Failure IsNot(const GivenValue& given, std::string_view expected)
{
    return { std::string(given.Name) + ": " + Quoted(given.Text) + " is not " + std::string(expected) };
}

Result<POINT> StylusPoint(const GivenValue& given, SIZE screen)
{
    auto point = NumberPair(given.Text, ',');
    if (!point)
        return IsNot(given, "X,Y");
    if (point->first < 0 || point->second < 0 || point->first >= screen.cx || point->second >= screen.cy)
        return Failure { std::string(given.Name) + ": " + given.Text + " is off the " + std::to_string(screen.cx) + "x"
            + std::to_string(screen.cy) + " screen" };
    return POINT { point->first, point->second };
}

Result<void> Apply(HostOptions& options, const GivenValue& given)
{
    if (given.Value.empty())
        return Failure { std::string(given.Name) + ": needs a value" };
    if (given.Name == "--dll") {
        options.Dll = given.Value;
    } else if (given.Name == "--dll-value") {
        options.DllValue = given.Value;
    } else if (given.Name == "--background") {
        options.Background = given.Value;
    } else if (given.Name == "--screen") {
        auto size = ScreenSizeOf(given.Text);
        if (!size)
            return IsNot(given, ScreenSizeWords);
        options.Screen = { size->first, size->second };
    } else if (given.Name == "--dpi") {
        options.Dpi = DpiOf(given.Text);
        if (!options.Dpi)
            return IsNot(given, DpiWords);
    } else if (given.Name == "--time") {
        options.Time = ParseTime(given.Text);
        if (!options.Time)
            return IsNot(given, "\"YYYY-MM-DD HH:MM[:SS]\", a time that exists in the years 1601 to 9999");
    } else if (given.Name == "--tap") {
        auto point = StylusPoint(given, options.Screen);
        if (!point)
            return Failure { point.Error() };
        options.Taps.push_back(*point);
    } else if (given.Name == "--press") {
        if (options.Press)
            return Failure { "--press: given twice; the stylus is held at one point" };
        auto point = StylusPoint(given, options.Screen);
        if (!point)
            return Failure { point.Error() };
        options.Press = *point;
    }
    return {};
}

constexpr std::string_view ValueOptions[]
    = { "--dll", "--dll-value", "--background", "--screen", "--dpi", "--time", "--tap", "--press" };

} // namespace

Result<HostOptions> ParseCommandLine(const std::vector<std::wstring_view>& arguments)
{
    HostOptions options;
    std::vector<GivenValue> given;
    std::vector<std::wstring_view> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring_view argument = arguments[i];
        if (!argument.starts_with(L"-") || argument == L"-") {
            operands.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find(L'=');
        const std::string name = ToUtf8(argument.substr(0, equals));
        if (name == "--help" || name == "-h") {
            options.Help = true;
            return options;
        }
        const auto* known = std::find(std::begin(ValueOptions), std::end(ValueOptions), name);
        if (known == std::end(ValueOptions))
            return Failure { "unknown option " + Quoted(name) + " (try --help)" };
        std::wstring_view value;
        if (equals != std::wstring_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return Failure { name + ": needs a value" };
        given.push_back({ *known, value, ToUtf8(value) });
    }
    if (operands.empty())
        return Failure { "needs the PNG FILE to write (try --help)" };
    if (operands.size() > 1)
        return Failure { "unexpected argument " + Quoted(ToUtf8(operands[1])) + " (try --help)" };
    options.Output = operands[0];
    // The screen first, so that the points are checked against it wherever it was given.
    std::stable_partition(given.begin(), given.end(), [](const GivenValue& value) { return value.Name == "--screen"; });
    for (const GivenValue& value : given) {
        if (auto applied = Apply(options, value); !applied)
            return Failure { applied.Error() };
    }
    for (auto [required, value] : { std::pair { "--dll", &options.Dll }, std::pair { "--dll-value", &options.DllValue },
             std::pair { "--background", &options.Background } }) {
        if (value->empty())
            return Failure { std::string(required) + ": missing; it is required" };
    }
    return options;
}
