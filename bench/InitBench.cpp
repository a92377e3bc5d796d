// The clock's initialisation entry called again on a running Today screen (as after its
// files change), against its floor measured in the same run: decoding the skin's eleven
// PNG files with libpng and one fontconfig match for the date line's font.
#include "ClockHost.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void SecondInitialization(benchmark::State& state)
{
    // Building the host already runs the entry once, outside the timed loop, so each iteration
    // measures a repeated initialisation.
    ClockHost host(BenchScreens[state.range(0)]);
    if (!host.Ok()) {
        state.SkipWithError("the clock didn't start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Initialize());
}

// Reads the header first, as the buffer's size depends on it, then decodes into pixels. The
// caller's buffer is reused, so it stops growing once it has held the largest image.
bool DecodePng(const std::string& path, std::vector<png_byte>& pixels)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    // The size follows from the format set above: at four bytes a pixel, a 20 × 30 image takes
    // 2400 bytes.
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

void DecodeAndMatch(benchmark::State& state)
{
    const BenchScreen& screen = BenchScreens[state.range(0)];
    std::vector<std::string> files { std::string(screen.SkinFolder) + "/back.png" };
    for (int digit = 0; digit < 10; ++digit)
        files.push_back(std::string(screen.SkinFolder) + "/" + std::to_string(digit) + ".png");
    // Multiplied before dividing, to stay exact in integers: 12 pixels at 96 dpi, 24 at 192.
    const std::string font = "Tahoma:bold:pixelsize=" + std::to_string(12 * screen.Dpi / 96);
    // Loads the fontconfig configuration before the loop, so that the iterations time the match
    // and not the loading.
    FcInit();
    std::vector<png_byte> pixels;
    for (auto _ : state) {
        for (const std::string& file : files)
            benchmark::DoNotOptimize(DecodePng(file, pixels));
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font.c_str()));
        // FcFontMatch expects both substitutions to have been made on the pattern: the
        // configuration's rules first, then defaults for what is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        benchmark::DoNotOptimize(match);
        // The match is a new pattern that belongs to the caller, so both are freed in each
        // iteration.
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
}

} // namespace

// The arguments index BenchScreens and end the benchmarks' names, as in "SecondInitialization/1";
// main looks the times up by those names.
BENCHMARK(SecondInitialization)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeAndMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : { "/0", "/1" }) {
        // Without a time for both, as when a filter leaves one out, no line is printed. 2600 µs
        // against 2000 µs prints 1.30x.
        if (auto ratio = reporter.Ratio(std::string("SecondInitialization") + arg, std::string("DecodeAndMatch") + arg))
            std::printf("second initialisation %s  %.2fx decoding the PNGs and one font match (goal <= 1.3)\n",
                arg[1] == '0' ? "96 dpi " : "192 dpi", *ratio);
    }
    benchmark::Shutdown();
    return 0;
}
