// Feeds any bytes to the PNG decoder, which must answer without a crash, a leak or an
// allocation past its bound. Run with -malloc_limit_mb=128 so that libFuzzer reports one.
#include "imaging/PngDecoder.h"

#include <algorithm>
#include <cstring>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

class FuzzSource final : public PngSource {
public:
    FuzzSource(const std::uint8_t* data, std::size_t size)
        : Data(data)
        , Left(size)
    {
    }

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override
    {
        std::size_t piece = std::min(count, Left);
        std::memcpy(buffer, Data, piece);
        Data += piece;
        Left -= piece;
        return piece;
    }

private:
    const std::uint8_t* Data;
    std::size_t Left;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSource source(data, size);
    DecodedImage image;
    if (DecodePng(source, image) == S_OK && image.Pixels.size() != std::size_t { image.Width } * image.Height)
        __builtin_trap();
    return 0;
}
