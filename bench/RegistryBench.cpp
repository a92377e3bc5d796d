// The registry as `today` reads it when it starts: the item list of 1000 and 10000 items,
// each listed, opened and its "DLL" value read, after the file changed (so it is parsed
// once) and while it is unchanged (so it is not parsed at all). Peers measured in the same
// run on the same file: reading its bytes, and splitting its text into lines, names and
// values as a plain line reader does. The parse alone is measured too. The counters are the ratios to them; a linear
// parse keeps them the same from 1000 to 10000 items.
#include "platform/device.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class DeviceWithItems {
public:
    explicit DeviceWithItems(int items)
    {
        std::string pattern = (fs::temp_directory_path() / "registry-bench-XXXXXX").string();
        Root = mkdtemp(pattern.data());
        Device::SetRoot(Root);
        File = Root / "registry.reg";
        std::ofstream out(File, std::ios::binary);
        out << "Windows Registry Editor Version 5.00\r\n";
        for (int item = 0; item < items; ++item) {
            std::string name = "Item " + std::to_string(item);
            out << "\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\" << name << "]\r\n"
                << "\"DLL\"=\"\\\\Program Files\\\\" << name << "\\\\" << name << ".so\"\r\n"
                << "\"Order\"=dword:" << std::hex << item << std::dec << "\r\n";
        }
    }
    ~DeviceWithItems() { fs::remove_all(Root); }

    // Gives the file new times, as a write would, so that the next call parses it again.
    void Touch() const { utimensat(AT_FDCWD, File.c_str(), nullptr, 0); }

    fs::path Root;
    fs::path File;
};

// What the host does at start: every item listed, opened and its library read.
int ListItems()
{
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items", 0, KEY_READ, &items) != ERROR_SUCCESS)
        return 0;
    int listed = 0;
    for (DWORD index = 0;; ++index) {
        WCHAR name[260];
        DWORD length = 260;
        if (RegEnumKeyExW(items, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY item = nullptr;
        if (RegOpenKeyExW(items, name, 0, KEY_READ, &item) != ERROR_SUCCESS)
            continue;
        BYTE library[1024];
        DWORD type = 0, size = 0;
        RegQueryValueExW(item, u"DLL", nullptr, &type, nullptr, &size);
        size = sizeof library;
        listed += RegQueryValueExW(item, u"DLL", nullptr, &type, library, &size) == ERROR_SUCCESS;
        RegCloseKey(item);
    }
    RegCloseKey(items);
    return listed;
}

std::string ReadBytes(const fs::path& file)
{
    int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status { };
    fstat(descriptor, &status);
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    ssize_t got = read(descriptor, bytes.data(), bytes.size());
    close(descriptor);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// The peer: the file read and cut into section names and name=value pairs, each copied
// out, as a plain line-by-line reader does.
std::size_t ReadLines(const fs::path& file)
{
    std::string text = ReadBytes(file);
    std::size_t pairs = 0;
    std::string section, name, value;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.starts_with('[')) {
            section.assign(line.substr(1, line.find(']') - 1));
        } else if (std::size_t equals = line.find('='); equals != std::string_view::npos) {
            name.assign(line.substr(0, equals));
            value.assign(line.substr(equals + 1));
            ++pairs;
        }
    }
    return pairs;
}

template <typename Work> double SecondsPerRun(int runs, Work work)
{
    auto start = Clock::now();
    for (int run = 0; run < runs; ++run)
        work();
    return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

struct Measured {
    double Seconds = 0;
    double LineReaders = 0; // the measure in times the line reader's time
};

// By measure and item count ("Parse/10000"), for the lines with the goals.
std::map<std::string, Measured>& Results()
{
    static std::map<std::string, Measured> results;
    return results;
}

void Report(benchmark::State& state, const DeviceWithItems& device, double seconds, const char* measure)
{
    int runs = static_cast<int>(std::max<benchmark::IterationCount>(state.iterations(), 3));
    double reading = SecondsPerRun(runs, [&] { benchmark::DoNotOptimize(ReadBytes(device.File)); });
    double lineReading = SecondsPerRun(runs, [&] { benchmark::DoNotOptimize(ReadLines(device.File)); });
    state.counters["seconds"] = seconds;
    state.counters["x_read_bytes"] = seconds / reading;
    state.counters["x_line_reader"] = seconds / lineReading;
    Results()[std::string(measure) + "/" + std::to_string(state.range(0))] = { seconds, seconds / lineReading };
}

void StartAfterAChange(benchmark::State& state)
{
    DeviceWithItems device(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        device.Touch();
        auto start = Clock::now();
        benchmark::DoNotOptimize(ListItems());
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Report(state, device, total / static_cast<double>(state.iterations()), "Start");
}

// One call after a change: the parse alone, against the line reader that does the least a
// parse can.
void ParseAfterAChange(benchmark::State& state)
{
    DeviceWithItems device(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        device.Touch();
        auto start = Clock::now();
        HKEY items = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items", 0, KEY_READ, &items);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        RegCloseKey(items);
    }
    Report(state, device, total / static_cast<double>(state.iterations()), "Parse");
}

void StartUnchanged(benchmark::State& state)
{
    DeviceWithItems device(static_cast<int>(state.range(0)));
    ListItems();
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(ListItems());
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    Report(state, device, total / static_cast<double>(state.iterations()), "Unchanged");
}

} // namespace

BENCHMARK(StartAfterAChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAfterAChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUnchanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::map<std::string, Measured>& results = Results();
    if (results.count("Start/10000"))
        std::printf(
            "registry: 10000 items start after a change in %.3f s (goal < 1 s)\n", results["Start/10000"].Seconds);
    if (results.count("Parse/1000") && results.count("Parse/10000"))
        std::printf("registry: parse %.1fx / %.1fx a plain line reader at 1000 / 10000 items (goal: linear, the "
                    "same ratio at both)\n",
            results["Parse/1000"].LineReaders, results["Parse/10000"].LineReaders);
    benchmark::Shutdown();
    return 0;
}
