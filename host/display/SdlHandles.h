// The SDL handles the window back end holds, each freed by its own SDL call.
#pragma once

#include <SDL.h>

#include <memory>

// SDL's video subsystem, started for as long as this lives.
class SdlVideo {
public:
    SdlVideo()
        : Started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
    }
    ~SdlVideo()
    {
        if (Started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool Started;
};

template <auto Free> struct SdlFree {
    template <typename T> void operator()(T* handle) const { Free(handle); }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlFree<SDL_DestroyWindow>>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlFree<SDL_DestroyRenderer>>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlFree<SDL_DestroyTexture>>;
