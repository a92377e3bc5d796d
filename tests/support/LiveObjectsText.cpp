/*
 * Writes the platform's live-object counts with labels, through the PrintTo function that
 * GoogleTest looks for when it prints a value.
 */
#include "LiveObjectsText.h"

void Testing::PrintTo(const LiveObjects& objects, std::ostream* out)
{
    *out << "{ windows " << objects.Windows << ", classes " << objects.WindowClasses << ", GDI objects "
         << objects.GdiObjects << ", contexts " << objects.DeviceContexts << ", images " << objects.Images
         << ", libraries " << objects.Libraries << " }";
}
