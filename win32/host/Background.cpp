#include "Background.h"

#include "ComRef.h"
#include "MessageText.h"
#include "platform/mobile.h"

Background::Background(std::unique_ptr<DibPicture> picture)
    : Picture(std::move(picture))
{
}

Result<std::unique_ptr<Background>> Background::Load(const std::wstring& file, int width, int height)
{
    const std::string where = "--background " + ToUtf8(file) + ": ";
    ComRef<IImagingFactory> factory;
    HRESULT made = CoCreateInstance(
        CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, OutPointer(factory));
    if (FAILED(made))
        return Failure { where + "the imaging service can't be started (" + ResultCode(made) + ")" };
    ComRef<IImage> image;
    HRESULT decoded = factory->CreateImageFromFile(file.c_str(), OutPointer(image));
    if (HRESULT_FACILITY(decoded) == FACILITY_WIN32)
        return Failure { where + "it cannot be opened (" + ResultCode(decoded) + ")" };
    if (FAILED(decoded))
        return Failure { where + "not a PNG file that can be read (" + ResultCode(decoded) + ")" };
    ImageInfo info {};
    image->GetImageInfo(&info);
    if (info.Width != static_cast<UINT>(width) || info.Height != static_cast<UINT>(height))
        return Failure { where + "it is " + std::to_string(info.Width) + "x" + std::to_string(info.Height)
            + ", not the screen's " + std::to_string(width) + "x" + std::to_string(height) };
    auto picture = DibPicture::Make(width, height);
    if (!picture)
        return Failure { where + picture.Error() };
    // Drawn at its own size, each pixel lands as it is in the file.
    const RECT whole { 0, 0, width, height };
    HRESULT drawn = image->Draw((*picture)->Context(), &whole, nullptr);
    if (FAILED(drawn))
        return Failure { where + "the picture can't be drawn (" + ResultCode(drawn) + ")" };
    return std::unique_ptr<Background>(new Background(std::move(*picture)));
}

void Background::Paint(HDC context, const RECT& rect, POINT origin) const
{
    BitBlt(context, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Picture->Context(),
        origin.x + rect.left, origin.y + rect.top, SRCCOPY);
}
