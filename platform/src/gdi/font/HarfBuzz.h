// Owners of HarfBuzz's fonts and buffers.
#pragma once

#include <hb-ft.h>
#include <hb.h>
#include <memory>

namespace Platform {

// Gives up one reference; a font that others still reference lives on.
struct HarfBuzzFontDestroy {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
using HarfBuzzFont = std::unique_ptr<hb_font_t, HarfBuzzFontDestroy>;

// Glyph infos and positions read from a buffer are its own storage.
struct HarfBuzzBufferDestroy {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using HarfBuzzBuffer = std::unique_ptr<hb_buffer_t, HarfBuzzBufferDestroy>;

} // namespace Platform
