/*
 * Checks that an imaging context loads pictures only between Start and End, and that End leaves
 * COM. The fixture writes a small valid PNG for the tests to load. Reference counts returned by
 * Release prove who still holds the factory and the image.
 */
#include "1-today/ImagingContext.h"
#include "support/DeviceRootFixture.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

namespace {

class ImagingContextTest : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        WriteDeviceFile(u"\\Temp\\a.png", EncodePng(RgbaPicture(2, 1, { 0xFF000000, 0xFFFFFFFF })));
    }

    // Whether COM is entered on this thread, seen by whether it will make an object.
    static bool InCom()
    {
        IUnknown* object = nullptr;
        // Creating an object fails on a thread that has not entered COM, so success serves as the
        // probe.
        if (FAILED(CoCreateInstance(
                CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))))
            return false;
        object->Release();
        return true;
    }
};

TEST_F(ImagingContextTest, LoadsNothingBeforeItStarts)
{
    ImagingContext context;
    EXPECT_EQ(context.Factory, nullptr);
    EXPECT_EQ(context.LoadImage(u"\\Temp\\a.png"), nullptr);
}

TEST_F(ImagingContextTest, LoadsImagesBetweenStartAndEnd)
{
    ImagingContext context;
    context.Start();
    ASSERT_NE(context.Factory, nullptr);
    EXPECT_TRUE(InCom());

    ComPtr<IImage> image = context.LoadImage(u"\\Temp\\a.png");
    ASSERT_NE(image, nullptr);
    ImageInfo info {};
    image->GetImageInfo(&info);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(context.LoadImage(u"\\Temp\\missing.png"), nullptr);
    WriteDeviceFile(u"\\Temp\\bad.png", "not a picture");
    EXPECT_EQ(context.LoadImage(u"\\Temp\\bad.png"), nullptr);

    // End releases the factory once and leaves COM; the image lives on.
    IImagingFactory* factory = context.Factory;
    // The extra reference keeps the factory valid past End, so the Release below returning 0 shows
    // that End gave up the context's own.
    factory->AddRef();
    context.End();
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(context.Factory, nullptr);
    EXPECT_FALSE(InCom());
    EXPECT_EQ(context.LoadImage(u"\\Temp\\a.png"), nullptr);
    // Detach hands over the pointer without releasing it; a count of 0 means nobody else held the
    // image.
    EXPECT_EQ(image.Detach()->Release(), 0u);
}

TEST_F(ImagingContextTest, EndWithoutAFactoryStillLeavesCom)
{
    // COM is entered by hand, so the End below has one entry to balance although Start never ran.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ImagingContext context;
    context.End();
    EXPECT_FALSE(InCom());
}

} // namespace
