// The connection to the display server that SDL reads a window's events from, kept apart
// so that the window system's headers (Xlib's names) stay out of the rest of the host.
#pragma once

struct SDL_Window;

// The connection's descriptor, readable when the server sent something; -1 when the
// video driver gives none that carries all of its events (then they must be pumped on
// every wake-up).
int DisplayDescriptor(SDL_Window* window);
