/*
 * Exercises the imaging factory through its COM interfaces: entering and leaving COM, creating the
 * factory, loading PNGs by device path or from memory, and counting references. The Com test uses
 * no fixture, because it has to start on a thread that has not entered COM; the ImagingTest cases
 * get COM entered and a live Factory from their fixture. Failing calls are mostly handed a result
 * pointer that already holds a junk value, so finding null afterwards shows that the call itself
 * cleared it.
 */
#include "platform/imaging.h"
#include "FactoryFixture.h"
#include "platform/wide.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

namespace {

TEST(Com, EntersAndLeavesPerThreadAndCountsTheCalls)
{
    // The pointer holds its own address, a non-null junk value, so the null check below fails if
    // the call leaves the result untouched.
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    // A refused call must not count as an entry: the next one still answers S_OK, for a first
    // entry, and not S_FALSE.
    EXPECT_EQ(CoInitializeEx(&object, COINIT_MULTITHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // Two entries are counted by now, and this refusal adds none. One CoUninitialize therefore
    // leaves one entry and creation still works; the second brings the count to zero and creation
    // fails again.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    ASSERT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object), S_OK);
    EXPECT_EQ(static_cast<IImagingFactory*>(object)->Release(), 0u);
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        CO_E_NOTINITIALIZED);
    CoUninitialize(); // one too many does nothing
    // S_OK shows two things: the surplus call did not push the count below zero, and the threading
    // mode was forgotten with the last leave, since the other mode is now accepted.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
}

class ImagingTest : public FactoryFixture {
protected:
    // Presets the caller's pointer to junk, so a null after a failed load proves that the factory
    // wrote it. On success the caller owns one reference.
    HRESULT Load(const WCHAR* path, IImage*& image)
    {
        image = reinterpret_cast<IImage*>(&image);
        return Factory->CreateImageFromFile(path, &image);
    }
};

TEST_F(ImagingTest, CreatesOnlyTheFactoryAndOnlyItsInterfaces)
{
    struct Case {
        CLSID Class;
        IUnknown* Outer;
        DWORD Context;
        IID Interface;
        HRESULT Result;
    };
    const CLSID otherClass = { 0x12345678, 0, 0, {} };
    // Each failing row spoils one argument of a good call: the class, the context, the outer
    // object, then the interface. The aggregation row asks for IUnknown, the one interface COM
    // lets an aggregate be created with, so only the outer object can be the cause of its refusal.
    for (const Case& c : { Case { otherClass, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, REGDB_E_CLASSNOTREG },
             Case { CLSID_ImagingFactory, nullptr, 0x4, IID_IImagingFactory, REGDB_E_CLASSNOTREG },
             Case { CLSID_ImagingFactory, Factory, CLSCTX_INPROC_SERVER, IID_IUnknown, CLASS_E_NOAGGREGATION },
             Case { CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImage, E_NOINTERFACE },
             Case { CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, S_OK } }) {
        void* object = &object;
        EXPECT_EQ(CoCreateInstance(c.Class, c.Outer, c.Context, c.Interface, &object), c.Result);
        // A count of zero while the fixture's Factory is still alive means that each creation
        // makes a separate object.
        if (c.Result == S_OK)
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
        else
            EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, nullptr), E_POINTER);
}

TEST_F(ImagingTest, LoadsAPngByDevicePathAndTellsItsSize)
{
    // The alpha of 0x80 makes the picture translucent, which is what sets ImageFlagsHasAlpha
    // below. The density of 3780 pixels per metre times 0.0254 is 96.012 dpi, hence the tolerance
    // of 0.05 around 96.
    PngSamples picture = RgbaPicture(3, 2, std::vector<std::uint32_t>(6, 0x80FFFFFF));
    picture.PixelsPerMeter = 3780;
    WriteDeviceFile(u"\\Storage\\Skins\\Blue\\back.png", EncodePng(picture));

    // Names match in any case, and doubled or forward separators are one.
    for (const WCHAR* path : { u"\\Storage\\Skins\\Blue\\back.png", u"\\storage\\SKINS\\blue\\\\Back.PNG",
             u"/Storage//Skins/Blue/back.png" }) {
        IImage* image;
        ASSERT_EQ(Load(path, image), S_OK);
        ASSERT_NE(image, nullptr);
        ImageInfo info {};
        EXPECT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_NEAR(info.Xdpi, 96, 0.05);
        EXPECT_NEAR(info.Ydpi, 96, 0.05);
        EXPECT_EQ(info.Flags, ImageFlagsHasAlpha);
        EXPECT_EQ(image->GetImageInfo(nullptr), E_POINTER);
        EXPECT_EQ(image->Release(), 0u);
    }
}

TEST_F(ImagingTest, AnswersWhyAFileDidNotLoad)
{
    std::string png = EncodePng(RgbaPicture(2, 2, std::vector<std::uint32_t>(4, 0xFF000000)));
    WriteDeviceFile(u"\\empty.png", "");
    WriteDeviceFile(u"\\text.png", "[Main]\r\n");
    // The lost 20 bytes cover the 12-byte IEND chunk and the end of the chunk before it, so the
    // signature and header still read well and the load has to fail later on.
    WriteDeviceFile(u"\\cut.png", png.substr(0, png.size() - 20));
    // Only the declared size is changed: 100000 × 100000 is ten thousand million pixels, far more
    // than the data of a 2 × 2 picture can fill.
    WriteDeviceFile(u"\\huge.png", WithDeclaredSize(png, 100000, 100000));
    // The file inside makes \folder.png a directory, though its name looks like a picture's.
    WriteDeviceFile(u"\\folder.png\\inside.png", png);
    // Larger than any PNG within the decoder's bound: refused, not read whole (it is sparse).
    WriteDeviceFile(u"\\vast.png", png);
    // Grows the file to 200 MiB, or 209715200 bytes, behind a complete PNG, so its contents alone
    // would give no reason to refuse it.
    std::filesystem::resize_file(Root / "vast.png", 200u << 20);
    struct Case {
        const WCHAR* Path;
        HRESULT Result;
    };
    // Failures to open the file carry the Win32 error inside the HRESULT, while files whose
    // contents are refused all answer E_FAIL.
    for (auto [path, result] : { Case { u"\\missing.png", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) },
             Case { u"\\folder.png", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) }, Case { nullptr, E_INVALIDARG },
             Case { u"\\empty.png", E_FAIL }, Case { u"\\text.png", E_FAIL }, Case { u"\\cut.png", E_FAIL },
             Case { u"\\huge.png", E_FAIL }, Case { u"\\vast.png", E_FAIL } }) {
        SCOPED_TRACE(path ? WideToUtf8(path) : "null");
        IImage* image;
        EXPECT_EQ(Load(path, image), result);
        EXPECT_EQ(image, nullptr);
    }
    // The null result pointer is reported ahead of the missing file.
    EXPECT_EQ(Factory->CreateImageFromFile(u"\\missing.png", nullptr), E_POINTER);
}

TEST_F(ImagingTest, DecodesAPngInMemoryThatTheCallerMayFreeAtOnce)
{
    IImage* image = nullptr;
    {
        // The string dies with this block, so the image must not depend on the caller's bytes in
        // the calls after it.
        std::string png = EncodePng(RgbaPicture(5, 3, std::vector<std::uint32_t>(15, 0xFF102030)));
        ASSERT_EQ(
            Factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()), BufferDisposalFlagNone, &image),
            S_OK);
    }
    ASSERT_NE(image, nullptr);
    ImageInfo info {};
    EXPECT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 5u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_EQ(image->Release(), 0u);

    std::string png = EncodePng(RgbaPicture(2, 2, std::vector<std::uint32_t>(4, 0xFF000000)));
    struct Case {
        const char* What;
        const void* Buffer;
        UINT Size;
        HRESULT Result;
    };
    // A size of zero with a real pointer counts as bad data, E_FAIL, but a null pointer with a
    // size is a bad argument, E_INVALIDARG.
    for (auto [what, buffer, size, result] : { Case { "cut", png.data(), static_cast<UINT>(png.size() - 20), E_FAIL },
             Case { "empty", png.data(), 0, E_FAIL }, Case { "no buffer", nullptr, 10, E_INVALIDARG } }) {
        SCOPED_TRACE(what);
        image = reinterpret_cast<IImage*>(&image);
        EXPECT_EQ(Factory->CreateImageFromBuffer(buffer, size, BufferDisposalFlagNone, &image), result);
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(
        Factory->CreateImageFromBuffer(png.data(), static_cast<UINT>(png.size()), BufferDisposalFlagNone, nullptr),
        E_POINTER);
}

TEST_F(ImagingTest, AnImageLivesWhileItHasReferences)
{
    WriteDeviceFile(u"\\a.png", EncodePng(RgbaPicture(1, 1, { 0xFF102030 })));
    IImage* image;
    ASSERT_EQ(Load(u"\\a.png", image), S_OK);
    // The load gave the first reference and this is the second; the two successful QueryInterface
    // calls below bring the count to four, and the refused one must add nothing.
    EXPECT_EQ(image->AddRef(), 2u);

    IUnknown* unknown = nullptr;
    ASSERT_EQ(image->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(image));
    IImage* again = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IImage, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, image);
    void* factory = &factory;
    EXPECT_EQ(image->QueryInterface(IID_IImagingFactory, &factory), E_NOINTERFACE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(image->QueryInterface(IID_IImage, nullptr), E_POINTER);

    // The image outlives the factory that made it.
    EXPECT_EQ(Factory->Release(), 0u);
    // Keeps TearDown from releasing the freed factory a second time.
    Factory = nullptr;
    ImageInfo info {};
    EXPECT_EQ(again->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 1u);
    EXPECT_EQ(info.Flags, 0u);
    // All three pointers share one count, so the releases answer 3, 2, 1 and 0 whichever pointer
    // they go through.
    EXPECT_EQ(again->Release(), 3u);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(image->Release(), 1u);
    EXPECT_EQ(image->Release(), 0u); // freed: LeakSanitizer would tell otherwise
}

} // namespace
