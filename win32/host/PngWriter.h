// Writes a picture to a PNG file with WIC's encoder, whole or not at all.
#pragma once

#include "DibPicture.h"
#include "Result.h"

#include <string>

// Writes the picture, opaque (each pixel's fourth byte is set to 255 first), as an 8-bit
// BGRA PNG of its size to file: to a new temporary file beside it first, moved over file
// once complete, so that a failure leaves file as it was. Needs COM entered on the thread.
// Fails naming the file and the code.
Result<void> WritePng(const std::wstring& file, DibPicture& picture);
