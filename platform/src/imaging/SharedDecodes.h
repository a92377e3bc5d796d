// Decoded images shared by the IImage objects made from the same PNG bytes: each copy of an
// item installed many times reads a skin of its own, byte for byte the same, which is
// decoded once while an image of it lives.
#pragma once

#include "PngDecoder.h"
#include "core/TestedInternals.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

// The pixels of the PNG bytes: those of a live image made from the same bytes, else decoded
// now (DecodePng's answers). Found by the bytes themselves, compared whole, so that a file
// changed in any way, written over or replaced, is decoded anew, whatever its name, times
// or inode. The pixels and the bytes go with the last holder. Of a decode gone only a
// record of a few words stays, and the records are swept once they are twice as many as
// those alive at the sweep before (and at least 64), so they never outgrow that bound.
HRESULT SharedDecode(std::vector<std::uint8_t> bytes, std::shared_ptr<const DecodedImage>& image);

// How many decoded images are alive, each once however many images share it.
PLATFORM_TESTED std::size_t LiveDecodeCount();

} // namespace Platform
