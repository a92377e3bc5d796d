// Zone rules from TZif files. NOTE: The rule is read from the file itself, not asked of the
// C library, whose tzset would change the zone of the whole process (the device's own
// local time among it) and is not safe beside another thread's localtime_r.
#include "ZoneInfo.h"
#include "platform/device.h"
#include "platform/wide.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Platform {

namespace {

std::string DatabaseFolder()
{
    const char* folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

std::vector<std::string> ReadZoneNames()
{
    // A zone line is "Z Name …", a link "L Target Name".
    std::ifstream list(DatabaseFolder() + "/tzdata.zi");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string kind, first, second;
        words >> kind >> first >> second;
        if (kind == "Z" && !first.empty())
            names.push_back(first);
        else if (kind == "L" && !second.empty())
            names.push_back(second);
    }
    return names;
}

// The rule for times beyond the table: the last line of a TZif file of version 2 or later.
std::optional<std::string> FooterRule(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < 6 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n')
        return std::nullopt;
    std::size_t start = data.rfind('\n', data.size() - 2);
    if (start == std::string::npos)
        return std::nullopt;
    return data.substr(start + 1, data.size() - start - 2);
}

// Reads the POSIX form of a zone's rule ("CET-1CEST,M3.5.0,M10.5.0/3") from left to right.
class RuleReader {
public:
    explicit RuleReader(std::string_view text)
        : Text(text)
    {
    }

    bool AtEnd() const { return At == Text.size(); }
    bool Take(char c)
    {
        if (At < Text.size() && Text[At] == c) {
            ++At;
            return true;
        }
        return false;
    }
    bool Next(char c) const { return At < Text.size() && Text[At] == c; }

    // "CET", or "<+03>" written without its brackets.
    std::optional<std::string> Name()
    {
        std::size_t start = At;
        if (Take('<')) {
            std::size_t end = Text.find('>', At);
            if (end == std::string_view::npos)
                return std::nullopt;
            At = end + 1;
            return std::string(Text.substr(start + 1, end - start - 1));
        }
        while (At < Text.size() && std::isalpha(static_cast<unsigned char>(Text[At])))
            ++At;
        if (At - start < 3)
            return std::nullopt;
        return std::string(Text.substr(start, At - start));
    }

    // "[+-]h[:mm[:ss]]" in seconds.
    std::optional<long> Duration()
    {
        long sign = 1;
        if (Take('-'))
            sign = -1;
        else
            Take('+');
        std::optional<long> hours = Number();
        if (!hours)
            return std::nullopt;
        long seconds = *hours * 3600;
        for (long unit : { 60L, 1L }) {
            if (!Take(':'))
                break;
            std::optional<long> part = Number();
            if (!part)
                return std::nullopt;
            seconds += *part * unit;
        }
        return sign * seconds;
    }

    std::optional<long> Number()
    {
        std::size_t start = At;
        long value = 0;
        while (At < Text.size() && std::isdigit(static_cast<unsigned char>(Text[At])) && At - start < 6)
            value = value * 10 + (Text[At++] - '0');
        if (At == start)
            return std::nullopt;
        return value;
    }

private:
    std::string_view Text;
    std::size_t At = 0;
};

void CopyName(const std::string& name, WCHAR (&target)[32])
{
    std::u16string wide = Utf8ToWide(name).substr(0, 31);
    std::copy(wide.begin(), wide.end(), target);
    target[wide.size()] = 0;
}

// ",Mm.w.d[/time]": a weekday of a week of a month, at a time of that day (02:00 unless
// given) as the clock shows it then.
std::optional<SYSTEMTIME> ReadChange(RuleReader& reader)
{
    if (!reader.Take(',') || !reader.Take('M'))
        return std::nullopt;
    std::optional<long> month = reader.Number();
    std::optional<long> week = reader.Take('.') ? reader.Number() : std::nullopt;
    std::optional<long> weekday = reader.Take('.') ? reader.Number() : std::nullopt;
    if (!month || !week || !weekday || *month < 1 || *month > 12 || *week < 1 || *week > 5 || *weekday > 6)
        return std::nullopt;
    std::optional<long> time = reader.Take('/') ? reader.Duration() : std::optional<long>(2 * 3600);
    if (!time || *time <= -7 * 24 * 3600 || *time >= 8 * 24 * 3600)
        return std::nullopt;
    // NOTE: The device's rule has no time beyond its day ("/26", "/-1"); such a change is
    // moved to the weekday it falls on, which is the same day in most years but not in all.
    long days = *time >= 0 ? *time / 86400 : -((-*time + 86399) / 86400);
    long inDay = *time - days * 86400;
    SYSTEMTIME change {};
    change.wMonth = static_cast<WORD>(*month);
    change.wDay = static_cast<WORD>(*week);
    change.wDayOfWeek = static_cast<WORD>(((*weekday + days) % 7 + 7) % 7);
    change.wHour = static_cast<WORD>(inDay / 3600);
    change.wMinute = static_cast<WORD>(inDay / 60 % 60);
    change.wSecond = static_cast<WORD>(inDay % 60);
    return change;
}

std::optional<TIME_ZONE_INFORMATION> ReadRule(std::string_view text)
{
    RuleReader reader(text);
    TIME_ZONE_INFORMATION zone {};
    std::optional<std::string> standard = reader.Name();
    std::optional<long> offset = standard ? reader.Duration() : std::nullopt;
    if (!offset)
        return std::nullopt;
    zone.Bias = *offset / 60;
    CopyName(*standard, zone.StandardName);
    if (reader.AtEnd())
        return zone;
    std::optional<std::string> daylight = reader.Name();
    if (!daylight)
        return std::nullopt;
    CopyName(*daylight, zone.DaylightName);
    std::optional<long> daylightOffset = reader.Next(',') ? std::optional<long>(*offset - 3600) : reader.Duration();
    std::optional<SYSTEMTIME> begins = daylightOffset ? ReadChange(reader) : std::nullopt;
    std::optional<SYSTEMTIME> ends = begins ? ReadChange(reader) : std::nullopt;
    if (!ends || !reader.AtEnd())
        return std::nullopt;
    zone.DaylightBias = (*daylightOffset - *offset) / 60;
    zone.DaylightDate = *begins;
    zone.StandardDate = *ends;
    return zone;
}

} // namespace

const std::vector<std::string>& ZoneNames()
{
    static const std::vector<std::string> names = ReadZoneNames();
    return names;
}

std::optional<TIME_ZONE_INFORMATION> ZoneRules(std::u16string_view name)
{
    const std::u16string wanted(name);
    for (const std::string& known : ZoneNames()) {
        if (_wcsicmp(Utf8ToWide(known).c_str(), wanted.c_str()) != 0)
            continue;
        std::optional<std::string> rule = FooterRule(DatabaseFolder() + "/" + known);
        return rule ? ReadRule(*rule) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace Platform

std::vector<std::string> Device::TimeZoneNames()
{
    return Platform::ZoneNames();
}
