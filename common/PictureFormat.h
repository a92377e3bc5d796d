// What kind of picture a file holds, told by its first bytes, so that a file that is no
// PNG can be named for what it is ("a JPEG picture") instead of "not a PNG".
#pragma once

#include <optional>
#include <string_view>

// "PNG", "JPEG", "GIF", "BMP", "WebP" or "TIFF"; nothing for anything else.
inline std::optional<std::string_view> PictureFormatOf(std::string_view start)
{
    struct Signature {
        std::string_view Bytes;
        std::size_t At;
        std::string_view Format;
    };
    static constexpr Signature Signatures[] = {
        { "\x89PNG\r\n\x1A\n", 0, "PNG" },
        { "\xFF\xD8\xFF", 0, "JPEG" },
        { "GIF8", 0, "GIF" },
        { "BM", 0, "BMP" },
        { "WEBP", 8, "WebP" },
        { "II*", 0, "TIFF" },
        { "MM\0*", 0, "TIFF" },
    };
    for (const Signature& signature : Signatures) {
        if (start.size() >= signature.At + signature.Bytes.size()
            && start.substr(signature.At, signature.Bytes.size()) == signature.Bytes)
            return signature.Format;
    }
    return std::nullopt;
}
