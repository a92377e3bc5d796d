/*
 * Moves whole pictures between PNG files and memory, with failures coming back as one-line
 * reasons. Reading takes two steps through libpng, header then pixels, so the declared size is
 * checked before memory is taken for it. Writing encodes the complete file in memory before the
 * destination is opened, so a picture that can't be encoded leaves an existing file as it was.
 */
#include "PngFile.h"

#include "Say.h"

#include <cstdio>
#include <memory>
#include <png.h>

namespace {

// libpng's simplified interface keeps its state in the png_image; this frees it on every
// way out.
class PngImage {
public:
    PngImage() { Image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&Image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image Image {};

    std::string Reason() const { return Image.message[0] ? Image.message : "libpng failed"; }
};

} // namespace

Result<PngPicture> ReadPng(const std::filesystem::path& path)
{
    PngImage png;
    if (!png_image_begin_read_from_file(&png.Image, path.c_str()))
        return Failure { "not a PNG file that can be read (" + png.Reason() + ")" };
    // Widened to 64 bits first: 65536x65536 would wrap to 0 in 32 bits and pass. The limit also
    // keeps both sides within int for the casts below.
    if (static_cast<std::uint64_t>(png.Image.width) * png.Image.height > LargestPngPixels)
        return Failure { "the picture is too large (" + std::to_string(png.Image.width) + "x"
            + std::to_string(png.Image.height) + ")" };
    // NOTE: Blue, green, red, alpha in memory is the 32-bit 0xAARRGGBB on a little-endian
    // machine, which every machine this runs on is.
    png.Image.format = PNG_FORMAT_BGRA;
    PngPicture picture;
    picture.Width = static_cast<int>(png.Image.width);
    picture.Height = static_cast<int>(png.Image.height);
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    if (!png_image_finish_read(&png.Image, nullptr, picture.Pixels.data(), 0, nullptr))
        return Failure { "the PNG file is damaged (" + png.Reason() + ")" };
    return picture;
}

Result<void> WritePng(const std::filesystem::path& path, PngPixels pixels, PngColor color)
{
    std::string bytes = EncodePng(pixels, color, PngDeflate::Fast);
    if (bytes.empty())
        return Failure { "cannot encode a " + std::to_string(pixels.Width) + "x" + std::to_string(pixels.Height)
            + " picture for " + path.string() };
    if (path == "-") {
        if (!Say(stdout, bytes) || std::fflush(stdout) != 0)
            return Failure { "cannot write the PNG to standard output" };
        return {};
    }
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> out(std::fopen(path.c_str(), "wb"));
    // release() hands the file to this fclose so that Closer doesn't close it again; the result
    // counts because buffered bytes may fail to be written only then. When Say fails, Closer
    // closes the file.
    if (!out || !Say(out.get(), bytes) || std::fclose(out.release()) != 0)
        return Failure { "cannot write " + path.string() };
    return {};
}
