// A device root with the imaging service started and fresh settings, for loading skins.
#pragma once

#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
#include "2-settings/Skin.h"
#include "support/DeviceRootFixture.h"

class SkinFixture : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Settings = ClockSettings {};
        Imaging.Start();
    }

    void TearDown() override
    {
        ReleaseImages(Images);
        Imaging.End();
        Settings = ClockSettings {};
        DeviceRootFixture::TearDown();
    }

    ImageSet Images;
};
