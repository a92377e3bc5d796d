/*
 * Finds the descriptor of the X11 connection under an SDL window, with -1 for other video drivers
 * or failure.
 */
#include "DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

int DisplayDescriptor(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}
