// Loading the settings file against inih reading the same file in the same run, for a
// 20-line file and for 4096 and 65536 Tap keys. Per iteration:
//   LoadSettings     the registry value, the file, every key read and each value kept
//   IniFileLookups   IniFile::Load of the file, then the lookups and copies LoadSettings makes
//   IniFileLoad      IniFile::Load of the file alone: parsed, no value copied
//   IniFileParse     the text in memory converted, parsed, then the same lookups and copies
//   Inih             ini_parse of the file with a lean C handler: the key found among the
//                    few of its first letter, its value copied into a fixed field, each Tap
//                    value into its cell; the peer of the three that copy every value
//   InihNothing      ini_parse of the file with a handler that copies nothing; the peer of
//                    IniFileLoad
//   InihString       ini_parse_string of the text with the lean handler; IniFileParse's peer
//   LocaleNames      the 19 month and weekday names through GetLocaleInfoW
//   CLibraryNames    the C library opening the locale and reading the same names
// Prints each ratio to its peer at the end.
#include "2-settings/ClockSettings.h"
#include "2-settings/IniFile.h"
#include "2-settings/SettingsKeys.h"
#include "HeapCalls.h"
#include "RatioReporter.h"

#include "platform/device.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ini.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The keys of the settings file that LoadSettings reads one by one, from the key table: the
// benchmark then asks what the clock asks, whatever key is added.
std::vector<const SettingsKey*> SingleKeys()
{
    std::vector<const SettingsKey*> keys;
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.File == KeyFile::Settings && !key.Numbered)
            keys.push_back(&key);
    }
    return keys;
}

const std::vector<const SettingsKey*>& TheSingleKeys()
{
    static const std::vector<const SettingsKey*> keys = SingleKeys();
    return keys;
}

// The same names for inih's handler, in UTF-8.
const std::vector<std::string>& TheSingleKeyNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> utf8;
        for (const SettingsKey* key : TheSingleKeys())
            utf8.push_back(WideToUtf8(key->Name));
        return utf8;
    }();
    return names;
}

// [Main], 13 keys, Row and Column, and one Tap key per cell: 20 lines for a 2 × 2 grid.
std::string SettingsText(int side)
{
    std::string text = "[Main]\r\nSkin=Default\r\nTemplate=ww, dd mm\r\nFont=Tahoma,12,BC\r\nColor=FFFFFF\r\n"
                       "SystemNames=1\r\nTextPos=3\r\nShow12Hours=0\r\nTopOffset=0\r\nBottomOffset=0\r\n"
                       "ShowTapZones=1\r\nCmdLeft=\\Windows\\calc.exe\r\nCmdRight=\\Windows\\clock.exe\r\n"
                       "SkinDir=\\Storage\\\r\n";
    text += "Row=" + std::to_string(side) + "\r\nColumn=" + std::to_string(side) + "\r\n";
    for (int cell = 1; cell <= side * side; ++cell)
        text += "Tap" + std::to_string(cell) + "=\\Program Files\\Tools\\tool" + std::to_string(cell) + ".exe\r\n";
    return text;
}

class BenchDevice {
public:
    BenchDevice()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ovalmere-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::exit(1);
        }
        Root = pattern;
        Device::SetRoot(Root);
        std::filesystem::create_directories(Root / "Program Files" / "Ovalmere");
        // As an installed clock has it: the registry names the library, whose folder holds
        // the settings.
        HKEY key = nullptr;
        const std::u16string library = u"\\Program Files\\Ovalmere\\Ovalmere.so";
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ItemRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
                != ERROR_SUCCESS
            || RegSetValueExW(key, ItemRegistryValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                   static_cast<DWORD>((library.size() + 1) * sizeof(WCHAR)))
                != ERROR_SUCCESS) {
            std::fprintf(stderr, "%s: the registry can't be written\n", Root.c_str());
            std::exit(1);
        }
        RegCloseKey(key);
    }
    ~BenchDevice() { std::filesystem::remove_all(Root); }

    std::string WriteSettings(int side)
    {
        std::filesystem::path path = Root / "Program Files" / "Ovalmere" / "Ovalmere.txt";
        std::ofstream(path, std::ios::binary) << SettingsText(side);
        return path.string();
    }

    std::filesystem::path Root;
};

BenchDevice& TheDevice()
{
    static BenchDevice device;
    return device;
}

constexpr const WCHAR* SettingsPath = TEXT("\\Program Files\\Ovalmere\\Ovalmere.txt");

void BenchLoadSettings(benchmark::State& state)
{
    TheDevice().WriteSettings(static_cast<int>(state.range(0)));
    HeapCalls::Reset();
    for (auto _ : state) {
        LONG top = 0;
        LONG bottom = 0;
        LoadSettings(top, bottom);
        benchmark::DoNotOptimize(Settings.TapCommands.data());
    }
    state.counters["heap_calls"] = benchmark::Counter(static_cast<double>(HeapCalls::Count()) / state.iterations());
}

// What LoadSettings asks of the reader: every key, then the value of each Tap key.
void ReadEveryKey(const IniFile& file, std::vector<WideString>& taps)
{
    WCHAR value[MAX_PATH];
    LONG number = 0;
    for (const SettingsKey* key : TheSingleKeys()) {
        value[0] = 0;
        if (IsNumberKind(key->Kind))
            file.GetInt(TEXT("Main"), key->Name, number);
        else
            file.GetString(TEXT("Main"), key->Name, value, MAX_PATH);
    }
    const IniNode* main = IniFile::FindNode(file.FirstSection(), TEXT("Main"));
    taps.clear();
    for (const IniNode* key = main ? main->FirstChild : nullptr; key; key = key->Next) {
        key->CopyName(value, MAX_PATH);
        if (FoldCase(value[0]) != u't' || FoldCase(value[1]) != u'a' || FoldCase(value[2]) != u'p')
            continue;
        key->CopyValue(value, MAX_PATH);
        taps.emplace_back(value);
    }
}

void BenchIniFileLookups(benchmark::State& state)
{
    TheDevice().WriteSettings(static_cast<int>(state.range(0)));
    std::vector<WideString> taps;
    for (auto _ : state) {
        IniFile file;
        file.Load(SettingsPath);
        ReadEveryKey(file, taps);
        benchmark::DoNotOptimize(taps.data());
    }
}

void BenchIniFileLoad(benchmark::State& state)
{
    TheDevice().WriteSettings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniFile file;
        benchmark::DoNotOptimize(file.Load(SettingsPath));
    }
}

// inih's handler keeps the first value of each key the clock reads, as LoadSettings does, as
// a lean C handler would: the key found among the few that start with its letter, its value
// copied into a fixed field, a Tap key's into its cell.
struct InihSettings {
    static constexpr std::size_t MostKeys = 32;
    char Values[MostKeys][MAX_PATH];
    bool Seen[MostKeys] = {};
    std::vector<std::string> Taps;
};

// The indices into TheSingleKeyNames of the keys that start with each letter.
const std::array<std::vector<int>, 26>& KeysByLetter()
{
    static const std::array<std::vector<int>, 26> table = [] {
        std::array<std::vector<int>, 26> letters;
        const std::vector<std::string>& names = TheSingleKeyNames();
        if (names.size() > InihSettings::MostKeys) {
            std::fprintf(stderr, "the settings have more keys than the peer's handler holds\n");
            std::exit(1);
        }
        for (std::size_t key = 0; key < names.size(); ++key)
            letters[(names[key][0] | 0x20) - 'a'].push_back(static_cast<int>(key));
        return letters;
    }();
    return table;
}

bool IsTapKey(const char* name)
{
    return (name[0] | 0x20) == 't' && (name[1] | 0x20) == 'a' && (name[2] | 0x20) == 'p' && name[3] >= '0'
        && name[3] <= '9';
}

int OnInihValue(void* user, const char* section, const char* name, const char* value)
{
    auto& settings = *static_cast<InihSettings*>(user);
    if (strcasecmp(section, "Main") != 0)
        return 1;
    if (IsTapKey(name)) {
        std::size_t cell = std::strtoul(name + 3, nullptr, 10);
        if (cell >= 1 && cell <= 65536) {
            if (settings.Taps.size() < cell)
                settings.Taps.resize(cell);
            if (settings.Taps[cell - 1].empty())
                settings.Taps[cell - 1] = value;
        }
        return 1;
    }
    const unsigned letter = static_cast<unsigned>((name[0] | 0x20) - 'a');
    if (letter >= 26)
        return 1;
    for (int key : KeysByLetter()[letter])
        if (strcasecmp(name, TheSingleKeyNames()[key].c_str()) == 0) {
            if (!settings.Seen[key]) {
                settings.Seen[key] = true;
                std::snprintf(settings.Values[key], MAX_PATH, "%s", value);
            }
            return 1;
        }
    return 1;
}

// A handler that copies nothing: the peer of a parse that keeps no value (IniFile::Load).
int OnInihNothing(void*, const char*, const char*, const char*)
{
    return 1;
}

void BenchInihNothing(benchmark::State& state)
{
    std::string path = TheDevice().WriteSettings(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ini_parse(path.c_str(), OnInihNothing, nullptr));
}

void BenchInih(benchmark::State& state)
{
    std::string path = TheDevice().WriteSettings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        InihSettings settings;
        ini_parse(path.c_str(), OnInihValue, &settings);
        benchmark::DoNotOptimize(settings.Taps.data());
    }
}

// The readers alone, on a text already in memory: no file system.
void BenchIniFileParse(benchmark::State& state)
{
    std::string text = SettingsText(static_cast<int>(state.range(0)));
    std::vector<WCHAR> wide(text.size() + 1);
    std::vector<WideString> taps;
    for (auto _ : state) {
        mbstowcs(wide.data(), text.c_str(), text.size());
        IniFile file;
        file.Parse(wide.data());
        ReadEveryKey(file, taps);
        benchmark::DoNotOptimize(taps.data());
    }
}

void BenchInihString(benchmark::State& state)
{
    std::string text = SettingsText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        InihSettings settings;
        ini_parse_string(text.c_str(), OnInihValue, &settings);
        benchmark::DoNotOptimize(settings.Taps.data());
    }
}

constexpr LCTYPE NameItems[] = { LOCALE_SDAYNAME1, LOCALE_SDAYNAME2, LOCALE_SDAYNAME3, LOCALE_SDAYNAME4,
    LOCALE_SDAYNAME5, LOCALE_SDAYNAME6, LOCALE_SDAYNAME7, LOCALE_SMONTHNAME1, LOCALE_SMONTHNAME2, LOCALE_SMONTHNAME3,
    LOCALE_SMONTHNAME4, LOCALE_SMONTHNAME5, LOCALE_SMONTHNAME6, LOCALE_SMONTHNAME7, LOCALE_SMONTHNAME8,
    LOCALE_SMONTHNAME9, LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12 };

void BenchLocaleNames(benchmark::State& state)
{
    WCHAR name[200];
    for (auto _ : state)
        for (LCTYPE item : NameItems)
            benchmark::DoNotOptimize(GetLocaleInfoW(LOCALE_USER_DEFAULT, item, name, 200));
}

void BenchCLibraryNames(benchmark::State& state)
{
    const int items[] = { DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
        MON_7, MON_8, MON_9, MON_10, MON_11, MON_12 };
    for (auto _ : state) {
        locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "ru_RU.UTF-8", static_cast<locale_t>(0));
        for (int item : items)
            benchmark::DoNotOptimize(nl_langinfo_l(item, locale));
        if (locale)
            freelocale(locale);
    }
}

void PrintRatio(const RatioReporter& reporter, const std::string& name, const std::string& peer, const char* goal)
{
    if (auto ratio = reporter.Ratio(name, peer))
        std::printf("%-28s %7.2fx %-22s (goal %s)\n", name.c_str(), *ratio, peer.c_str(), goal);
}

// Against a fixed time in microseconds, the unit the benchmarks report in.
void PrintLimit(
    const RatioReporter& reporter, const std::string& name, double limit, const char* limitName, const char* goal)
{
    if (auto time = reporter.Time(name))
        std::printf("%-28s %7.2fx %-22s (goal %s)\n", name.c_str(), *time / limit, limitName, goal);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("LC_TIME", "ru_RU.UTF-8", 1);
    unsetenv("LC_ALL");
    auto add = [](const char* name, void (*bench)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, bench)->Unit(benchmark::kMicrosecond);
    };
    // Grid sides: 2 × 2 (the 20-line file), 64 × 64 and 256 × 256 Tap keys.
    for (int side : { 2, 64, 256 }) {
        add("LoadSettings", BenchLoadSettings)->Arg(side);
        add("IniFileLookups", BenchIniFileLookups)->Arg(side);
        add("IniFileLoad", BenchIniFileLoad)->Arg(side);
        add("Inih", BenchInih)->Arg(side);
        add("InihNothing", BenchInihNothing)->Arg(side);
        add("IniFileParse", BenchIniFileParse)->Arg(side);
        add("InihString", BenchInihString)->Arg(side);
    }
    add("LocaleNames", BenchLocaleNames);
    add("CLibraryNames", BenchCLibraryNames);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios to the peer measured in this run:\n");
    for (const char* side : { "2", "64", "256" }) {
        for (const char* name : { "LoadSettings", "IniFileLookups" })
            PrintRatio(reporter, std::string(name) + "/" + side, std::string("Inih/") + side, "<= 1.0x");
        PrintRatio(reporter, std::string("IniFileLoad/") + side, std::string("InihNothing/") + side, "<= 1.0x");
        PrintRatio(reporter, std::string("IniFileParse/") + side, std::string("InihString/") + side, "<= 1.0x");
    }
    PrintRatio(reporter, "IniFileLookups/256", "IniFileLookups/64", "16x: linear");
    PrintRatio(reporter, "Inih/256", "Inih/64", "16x: linear");
    PrintLimit(reporter, "LocaleNames", 100, "0.1 ms", "<= 1.0x");
    PrintRatio(reporter, "LocaleNames", "CLibraryNames", "the floor; the limit above holds");
    benchmark::Shutdown();
    return 0;
}
