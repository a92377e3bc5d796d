// Decoding one UTF-8 sequence, shared by the conversions of this folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace Platform {

// Decodes the sequence at text[at]. On success sets codePoint and answers its length in
// bytes; for a byte that does not begin a valid, shortest-form sequence answers 1 with
// codePoint U+FFFD, so that the next byte is decoded on its own.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint);

} // namespace Platform
