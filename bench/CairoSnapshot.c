/* The peer of `today snapshot`, as a program written for cairo would draw the same screen:
 * the default gradient, the skin's back.png at the top with the four digits of the time at
 * the skin's offsets, the date line below in Tahoma bold 12 px (cairo's toy text, found
 * through fontconfig), written to a PNG. One process does it once, start-up included.
 *
 *   cairo_snapshot SKIN_FOLDER FILE.png "YYYY-MM-DD HH:MM"
 */
#include <cairo.h>

#include <stdio.h>
#include <time.h>

enum { Width = 240, Height = 320, DigitsLeft = 21, MinutesLeft = 115, DigitsTop = 6 };

static cairo_surface_t* LoadPng(const char* folder, const char* name)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    return cairo_image_surface_create_from_png(path);
}

static void PaintDigit(cairo_t* cr, const char* folder, int digit, double x, double y)
{
    char name[8];
    snprintf(name, sizeof name, "%d.png", digit);
    cairo_surface_t* image = LoadPng(folder, name);
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(image);
}

int main(int argc, char** argv)
{
    struct tm when = { 0 };
    if (argc != 4
        || sscanf(argv[3], "%d-%d-%d %d:%d", &when.tm_year, &when.tm_mon, &when.tm_mday, &when.tm_hour, &when.tm_min)
            != 5) {
        fprintf(stderr, "usage: cairo_snapshot SKIN_FOLDER FILE.png \"YYYY-MM-DD HH:MM\"\n");
        return 2;
    }
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;
    mktime(&when);

    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(screen);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, Height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.17, 0.31, 0.48);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.04, 0.07, 0.13);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    cairo_surface_t* back = LoadPng(argv[1], "back.png");
    const int backWidth = cairo_image_surface_get_width(back);
    const int backHeight = cairo_image_surface_get_height(back);
    const double left = (Width - backWidth) / 2.0;
    cairo_set_source_surface(cr, back, left, 0);
    cairo_paint(cr);
    cairo_surface_destroy(back);
    cairo_surface_t* zero = LoadPng(argv[1], "0.png");
    const int digitWidth = cairo_image_surface_get_width(zero);
    cairo_surface_destroy(zero);
    PaintDigit(cr, argv[1], when.tm_hour / 10, left + DigitsLeft, DigitsTop);
    PaintDigit(cr, argv[1], when.tm_hour % 10, left + DigitsLeft + digitWidth, DigitsTop);
    PaintDigit(cr, argv[1], when.tm_min / 10, left + MinutesLeft, DigitsTop);
    PaintDigit(cr, argv[1], when.tm_min % 10, left + MinutesLeft + digitWidth, DigitsTop);

    char weekday[32], month[32], line[80];
    strftime(weekday, sizeof weekday, "%A", &when);
    strftime(month, sizeof month, "%B", &when);
    snprintf(line, sizeof line, "%s, %d %s", weekday, when.tm_mday, month);
    cairo_select_font_face(cr, "Tahoma", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line, &extents);
    cairo_move_to(cr, (Width - extents.x_advance) / 2, backHeight - extents.y_bearing);
    cairo_show_text(cr, line);
    cairo_destroy(cr);

    const cairo_status_t written = cairo_surface_write_to_png(screen, argv[2]);
    cairo_surface_destroy(screen);
    if (written != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "cairo_snapshot: %s: %s\n", argv[2], cairo_status_to_string(written));
        return 1;
    }
    return 0;
}
