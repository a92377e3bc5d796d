// The encodings a registry file may come in: UTF-8 with or without its mark, and UTF-16LE
// with its mark, as the desktop's registry editor writes it.
#pragma once

#include "RegistryTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct DecodedRegistry {
    std::string Text; // UTF-8, without the mark
    RegistryEncoding Encoding = RegistryEncoding::Utf8;
    // The first line holding bytes that are not text in the encoding. Such a file is read
    // as well as can be, but writing it back would change those bytes.
    std::optional<RegistryProblem> Problem;
};

DecodedRegistry DecodeRegistry(std::string_view bytes);

// The UTF-8 text as bytes of the encoding, with its mark where it has one.
std::string EncodeRegistryText(std::string_view text, RegistryEncoding encoding);

} // namespace Platform
