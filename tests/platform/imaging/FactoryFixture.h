// A device root with COM entered and the imaging factory made, for the imaging tests.
#pragma once

#include "support/DeviceRootFixture.h"

#include "platform/imaging.h"

class FactoryFixture : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                      reinterpret_cast<void**>(&Factory)),
            S_OK);
    }

    void TearDown() override
    {
        if (Factory)
            Factory->Release();
        CoUninitialize();
        DeviceRootFixture::TearDown();
    }

    IImagingFactory* Factory = nullptr;
};
