// The texts of the process's LC_TIME locale, which GetLocaleInfoW and GetDateFormatW give.
#pragma once

#include <optional>
#include <string>

namespace Platform {

// The langinfo item's text (DAY_1, ALTMON_1 …) in UTF-16, decoded from the locale's own
// character set; nothing when the locale can't be had or its text can't be decoded.
std::optional<std::u16string> LocaleText(int item);

} // namespace Platform
