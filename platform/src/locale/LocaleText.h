// The texts of the process's LC_TIME locale, which GetLocaleInfoW and GetDateFormatW give.
#pragma once

#include "platform/types.h"

#include <optional>
#include <string>

namespace Platform {

// The langinfo item's text (DAY_1, ALTMON_1 …) in UTF-16, decoded from the locale's own
// character set; nothing when the locale can't be had or its text can't be decoded.
std::optional<std::u16string> LocaleText(int item);

// Hands a text out as the locale calls do: with size 0 the characters needed with the
// terminating zero; else the text and its zero in the buffer, and that count, or 0 with
// ERROR_INSUFFICIENT_BUFFER when it doesn't fit.
int CopyLocaleText(const std::u16string& text, LPWSTR buffer, int size);

} // namespace Platform
