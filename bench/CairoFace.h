// The clock's face composed with cairo, the peer of its repaint: the same PNG files of the
// skin, the same background, a date line in the same face and size (cairo's toy text),
// composed on a canvas of the item's size and copied to a screen surface.
#pragma once

#include "ClockHost.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct FontFaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceRelease>;

class CairoFace {
public:
    // Composed: each paint composes the background and the panel (back.png) again, as the
    // clock's own paint does. Kept: they are composed once into a layer that each paint
    // starts from, as a face written for cairo by hand would keep them.
    enum class StaticLayer { Composed, Kept };

    CairoFace(const BenchScreen& screen, int height, StaticLayer layer);

    // The face at the minute of the day: the static layer, four digits, the date line, the
    // copy to the screen.
    void Paint(int minuteOfDay);

private:
    void PaintStatic(cairo_t* cr) const;

    int Width;
    int Height;
    double Scale;
    StaticLayer Layer;
    // Looked up once, as the clock makes its date font once.
    FontFace DateFace;
    Surface Back;
    std::vector<Surface> Digits;
    std::vector<std::uint32_t> BackgroundPixels;
    Surface Background;
    Surface Static;
    Surface Canvas;
    Surface ScreenSurface;
};
