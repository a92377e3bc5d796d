/*
 * Draws the clock's face with cairo and copies it to an image surface that stands for the screen.
 * The constructor loads the skin and makes the surfaces, so Paint reads no image files. Each Paint
 * rebuilds Canvas from the static layer, the digits and the date line, then copies it to
 * ScreenSurface. PaintStatic serves both modes: run once into Static by the constructor, or
 * straight into Canvas by each Paint.
 */
#include "CairoFace.h"

#include <string>

namespace {

Surface LoadPng(const std::string& path)
{
    return Surface(cairo_image_surface_create_from_png(path.c_str()));
}

} // namespace

CairoFace::CairoFace(const BenchScreen& screen, int height, StaticLayer layer)
    : Width(screen.Width)
    , Height(height)
    , Scale(screen.Dpi / 96.0)
    , Layer(layer)
{
    DateFace.reset(cairo_toy_font_face_create("Tahoma", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD));
    const std::string folder = screen.SkinFolder;
    Back = LoadPng(folder + "/back.png");
    for (int digit = 0; digit < 10; ++digit)
        Digits.push_back(LoadPng(folder + "/" + std::to_string(digit) + ".png"));
    // The leading :: reaches the free function, which the member of the same name hides.
    // Background draws from this vector's memory without copying it, so the vector must not be
    // resized or freed while the surface lives.
    BackgroundPixels = ::BackgroundPixels(screen.Width, screen.Height);
    Background.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(BackgroundPixels.data()),
        CAIRO_FORMAT_RGB24, screen.Width, screen.Height, screen.Width * 4));
    Canvas.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height));
    ScreenSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.Width, screen.Height));
    if (Layer == StaticLayer::Kept) {
        Static.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height));
        cairo_t* cr = cairo_create(Static.get());
        PaintStatic(cr);
        cairo_destroy(cr);
    }
}

void CairoFace::PaintStatic(cairo_t* cr) const
{
    // SOURCE overwrites what an earlier paint left on the canvas; OVER, set again below, lets the
    // panel's transparent parts show the background.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, Background.get(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Dividing by 2.0 keeps half pixels: a panel 201 wide on a width of 240 starts at 19.5.
    const double x0 = (Width - cairo_image_surface_get_width(Back.get())) / 2.0;
    cairo_set_source_surface(cr, Back.get(), x0, static_cast<int>(16 * Scale));
    cairo_paint(cr);
}

void CairoFace::Paint(int minuteOfDay)
{
    cairo_t* cr = cairo_create(Canvas.get());
    if (Layer == StaticLayer::Kept) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, Static.get(), 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        PaintStatic(cr);
    }
    const int textHeight = static_cast<int>(16 * Scale);
    const int hour = minuteOfDay / 60;
    const int minute = minuteOfDay % 60;
    double x = (Width - cairo_image_surface_get_width(Back.get())) / 2.0 + 4 * Scale;
    int place = 0;
    // Minute 847 is 14:07, so images 1, 4, 0 and 7 are drawn. The minute must lie within 0 to 1439
    // to index Digits properly.
    for (int digit : { hour / 10, hour % 10, minute / 10, minute % 10 }) {
        cairo_surface_t* image = Digits[digit].get();
        cairo_set_source_surface(cr, image, x, textHeight + 4 * Scale);
        cairo_paint(cr);
        // The colon's gap after the hours.
        x += cairo_image_surface_get_width(image) + (++place == 2 ? 12 * Scale : 0);
    }
    cairo_set_font_face(cr, DateFace.get());
    cairo_set_font_size(cr, 12 * Scale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_text_extents_t extents;
    // The date line is composed each minute, as the clock composes it.
    const std::string line = std::to_string(5) + " March, Friday";
    cairo_text_extents(cr, line.c_str(), &extents);
    cairo_move_to(cr, (Width - extents.x_advance) / 2, 12 * Scale);
    cairo_show_text(cr, line.c_str());
    cairo_destroy(cr);

    cairo_t* screen = cairo_create(ScreenSurface.get());
    cairo_set_operator(screen, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(screen, Canvas.get(), 0, 0);
    // Limits the copy to the item's area: with SOURCE, a plain paint would also clear the screen
    // below the canvas.
    cairo_rectangle(screen, 0, 0, Width, Height);
    cairo_fill(screen);
    cairo_destroy(screen);
    cairo_surface_flush(ScreenSurface.get());
}
