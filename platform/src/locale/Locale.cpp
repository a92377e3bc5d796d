// GetLocaleInfoW's day and month names, read from the environment's LC_TIME locale in its
// own character set.
#include "platform/locale.h"
#include "LocaleText.h"
#include "platform/device.h"
#include "platform/testing.h"
#include "platform/wide.h"

#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string>

namespace {

bool LocaleFails = false;

// The langinfo item that a locale item reads, or -1.
int LangInfoItem(LCTYPE item)
{
    // The device counts days from Monday; langinfo from Sunday.
    if (item >= LOCALE_SDAYNAME1 && item <= LOCALE_SDAYNAME7)
        return DAY_1 + static_cast<int>(item - LOCALE_SDAYNAME1 + 1) % 7;
    if (item >= LOCALE_SABBREVDAYNAME1 && item <= LOCALE_SABBREVDAYNAME7)
        return ABDAY_1 + static_cast<int>(item - LOCALE_SABBREVDAYNAME1 + 1) % 7;
    if (item >= LOCALE_SMONTHNAME1 && item <= LOCALE_SMONTHNAME12)
        return MON_1 + static_cast<int>(item - LOCALE_SMONTHNAME1);
    if (item >= LOCALE_SABBREVMONTHNAME1 && item <= LOCALE_SABBREVMONTHNAME12)
        return ABMON_1 + static_cast<int>(item - LOCALE_SABBREVMONTHNAME1);
    return -1;
}

// The process's LC_TIME locale as its environment names it. Its character set is taken
// from the same locale, so that the names decode as they were written.
class TimeLocale {
public:
    // The locale for the environment's LC_TIME now. Opening one reads and maps its files,
    // so it is opened once and again only when the environment names another.
    static const TimeLocale& Current()
    {
        static std::optional<TimeLocale> current;
        const char* name = Device::TimeLocaleName();
        if (!current || current->Name != name)
            current.emplace(name);
        return *current;
    }

    explicit TimeLocale(const char* name)
        : Name(name)
        , Handle(Open(name))
    {
    }
    ~TimeLocale()
    {
        if (Handle)
            freelocale(Handle);
    }
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;

    explicit operator bool() const { return Handle != static_cast<locale_t>(0); }
    const char* Text(int item) const { return nl_langinfo_l(item, Handle); }
    const char* Codeset() const { return nl_langinfo_l(CODESET, Handle); }

private:
    // A locale that isn't installed gives the C locale's names, as setlocale would.
    static locale_t Open(const char* name)
    {
        constexpr int Mask = LC_TIME_MASK | LC_CTYPE_MASK;
        locale_t handle = newlocale(Mask, name, static_cast<locale_t>(0));
        return handle ? handle : newlocale(Mask, "C", static_cast<locale_t>(0));
    }

    std::string Name;
    locale_t Handle;
};

class Converter {
public:
    explicit Converter(const char* from)
        : Handle(iconv_open("UTF-8", from))
    {
    }
    ~Converter()
    {
        if (Handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(Handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> ToUtf8(std::string text)
    {
        if (Handle == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        std::string out(text.size() * 4 + 4, '\0');
        char* in = text.data();
        std::size_t inLeft = text.size();
        char* outAt = out.data();
        std::size_t outLeft = out.size();
        if (iconv(Handle, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t Handle;
};

} // namespace

std::optional<std::u16string> Platform::LocaleText(int item)
{
    const TimeLocale& locale = TimeLocale::Current();
    if (!locale)
        return std::nullopt;
    std::string text = locale.Text(item);
    std::string codeset = locale.Codeset();
    if (codeset != "UTF-8") {
        auto converted = Converter(codeset.c_str()).ToUtf8(text);
        if (!converted)
            return std::nullopt;
        text = *converted;
    }
    return Utf8ToWide(text);
}

namespace Testing {

void FailLocale(bool fail)
{
    LocaleFails = fail;
}

} // namespace Testing

int Platform::CopyLocaleText(const std::u16string& text, LPWSTR buffer, int size)
{
    int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return needed;
}

int GetLocaleInfoW(LCID locale, LCTYPE item, LPWSTR buffer, int size)
{
    int langInfo = LangInfoItem(item);
    if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) || langInfo < 0 || size < 0
        || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto text = LocaleFails ? std::nullopt : Platform::LocaleText(langInfo);
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Platform::CopyLocaleText(*text, buffer, size);
}

const char* Device::TimeLocaleName()
{
    for (const char* variable : { "LC_ALL", "LC_TIME", "LANG" }) {
        const char* name = std::getenv(variable);
        if (name && *name)
            return name;
    }
    return "C";
}
