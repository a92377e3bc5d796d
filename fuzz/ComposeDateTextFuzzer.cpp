// Any template with any month and weekday names: the input's first four bytes pick the
// date, and the rest, split at zero bytes, is the template and then the names. Each is
// cut as the item cuts it: a template to 259 characters, a name to 199.
#include "3-face/DateText.h"

#include "platform/wide.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

WideString Cut(std::string_view bytes, std::size_t length)
{
    std::u16string text = Utf8ToWide(bytes);
    return WideString(text.substr(0, std::min(text.size(), length)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    SYSTEMTIME time {};
    time.wDay = static_cast<WORD>(1 + data[0] % 31);
    time.wMonth = static_cast<WORD>(1 + data[1] % 12);
    time.wDayOfWeek = static_cast<WORD>(data[2] % 7);
    time.wYear = static_cast<WORD>(1601 + data[3] * 32);

    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1))
        parts.push_back(rest.substr(0, end));
    parts.push_back(rest);

    Settings.Template = Cut(parts[0], 259);
    for (std::size_t i = 0; i < 19; ++i) {
        WideString name = i + 1 < parts.size() ? Cut(parts[i + 1], 199) : WideString(TEXT("x"));
        if (i < 7)
            WeekdayNames[i] = name;
        else
            MonthNames[i - 7] = name;
    }
    WideString text;
    ComposeDateText(time, text);
    return 0;
}
