// The imaging service on a desktop: its factory made known to COM in this process, so that
// an item's CoCreateInstance of CLSID_ImagingFactory finds it, as it finds the system's
// own on the device.
#pragma once

#include <objbase.h>

class ImagingServer {
public:
    // Registers the factory's class with the calling thread's apartment, which must have
    // entered COM (CoInitializeEx) and stay in it while this lives.
    ImagingServer();
    ~ImagingServer();
    ImagingServer(const ImagingServer&) = delete;
    ImagingServer& operator=(const ImagingServer&) = delete;

    // What the registration answered: S_OK, or why CoCreateInstance will not find the class.
    HRESULT Result() const { return Registration; }

private:
    DWORD Cookie = 0;
    HRESULT Registration;
};
