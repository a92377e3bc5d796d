// One GDI object (a font, a pen, a bitmap), deleted when its owner goes.
#pragma once

#include "platform/gdi.h"

#include <memory>
#include <type_traits>

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// Null when the object couldn't be made; release() hands the object to someone else.
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;
