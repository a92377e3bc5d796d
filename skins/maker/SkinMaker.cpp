// skinmaker: makes the clock's default skin, its images and its skin file, into a folder.
//
//   skinmaker [--scale N] [--font PATTERN] FOLDER
//
// --scale multiplies every length (1 for 96 dpi screens, 2 for 192 dpi); --font is the
// fontconfig pattern the digits come from.
#include "DefaultSkin.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

struct Options {
    int Scale = 1;
    std::string FontPattern = "DejaVu Sans:bold";
    // Empty until a folder is given, which is how ParseOptions knows that one is missing.
    std::filesystem::path Folder;
};

// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "skinmaker: %s\n", message.c_str());
    return 1;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // An option standing last has no value, so it matches neither branch below and ends in the
        // usage message.
        bool hasValue = i + 1 < argc;
        if (argument == "--scale" && hasValue) {
            char* end = nullptr;
            long scale = std::strtol(argv[++i], &end, 10);
            // "2x" fails because parsing stops at the x. An empty value parses as 0, and a number
            // too large for a long comes back as the long's limit, so the range check refuses
            // both.
            if (*end != '\0' || scale < 1 || scale > 8) {
                error = "--scale takes a whole number from 1 to 8, not \"" + std::string(argv[i]) + "\"";
                return false;
            }
            options.Scale = static_cast<int>(scale);
        } else if (argument == "--font" && hasValue) {
            options.FontPattern = argv[++i];
        } else if (!argument.starts_with("--") && options.Folder.empty()) {
            // Only the first plain argument is taken; a second one gets the usage message.
            options.Folder = argument;
        } else {
            error = "usage: skinmaker [--scale N] [--font PATTERN] FOLDER";
            return false;
        }
    }
    if (options.Folder.empty()) {
        error = "usage: skinmaker [--scale N] [--font PATTERN] FOLDER";
        return false;
    }
    return true;
}

bool WriteText(const std::filesystem::path& file, const std::string& text)
{
    // Binary keeps the CR LF line ends as they are on every platform.
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushing brings out write errors that buffering would hide. A file that couldn't be opened
    // also ends as false here.
    return static_cast<bool>(out.flush());
}

}

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
        return Fail(error);
    std::unique_ptr<DigitFont> font = DigitFont::Open(options.FontPattern, error);
    if (!font)
        return Fail(error);

    // A failure here isn't reported by itself: it shows when back.png can't be written.
    std::error_code ignored;
    std::filesystem::create_directories(options.Folder, ignored);
    // One layout serves the panel, the digits and the text, so that the offsets in skin.txt match
    // the images.
    SkinLayout layout = LayOutSkin(font->Metrics(), options.Scale);
    std::filesystem::path back = options.Folder / "back.png";
    if (!PaintBack(layout).SavePng(back))
        return Fail("can't write " + back.string());
    // The first failure ends the run, and the files written before it stay in the folder.
    for (int digit = 0; digit < 10; ++digit) {
        std::filesystem::path file = options.Folder / (std::to_string(digit) + ".png");
        std::optional<Canvas> image = PaintDigit(*font, layout, digit);
        if (!image)
            return Fail("can't render the digit " + std::to_string(digit) + " from " + font->File());
        if (!image->SavePng(file))
            return Fail("can't write " + file.string());
    }
    std::filesystem::path skinFile = options.Folder / "skin.txt";
    if (!WriteText(skinFile, SkinFileText(layout)))
        return Fail("can't write " + skinFile.string());
    return 0;
}
