/*
 * Saves a picture through a temporary file that replaces the target only once it is complete.
 * WritePng checks the folder, creates the temporary file there, makes the pixels opaque, has
 * Encode run WIC over them and moves the result into place. A TemporaryFile owns the name
 * meanwhile, so an early return after its creation deletes the partial file.
 */
#include "PngWriter.h"

#include "ComRef.h"
#include "MessageText.h"

#include <wincodec.h>

namespace {

// A file made for the run, deleted with its owner unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path)
        : Path(std::move(path))
    {
    }
    ~TemporaryFile()
    {
        if (!Kept)
            DeleteFileW(Path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& Name() const { return Path; }
    void Keep() { Kept = true; }

private:
    std::wstring Path;
    bool Kept = false;
};

// The folder that holds file, with its final backslash.
Result<std::wstring> FolderOf(const std::wstring& file)
{
    std::wstring full(MAX_PATH, L'\0');
    wchar_t* name = nullptr;
    DWORD length = GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), &name);
    // A length not below the buffer's size means the path didn't fit; a null name means it ends in
    // a backslash and so names a folder. For "C:\out\a.png", name points at "a.png" and "C:\out\"
    // is returned.
    if (length == 0 || length >= full.size() || !name)
        return Failure { "not a file's path" };
    return full.substr(0, static_cast<std::size_t>(name - full.data()));
}

void MakeOpaque(DibPicture& picture)
{
    std::uint8_t* pixels = picture.Pixels();
    const std::size_t count = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
    // Rows are taken as width * 4 bytes with no padding; pixel 2's fourth byte is at 2 * 4 + 3 =
    // 11.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = 0xFF;
}

// Encodes the picture into the file at path, which the stream makes anew.
HRESULT Encode(const std::wstring& path, const DibPicture& picture)
{
    ComRef<IWICImagingFactory> wic;
    HRESULT result = CoCreateInstance(
        CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, OutPointer(wic));
    if (FAILED(result))
        return result;
    // NOTE: OutPointer fills its reference when the statement ends, so no statement both
    // makes a reference and uses it.
    ComRef<IWICStream> stream;
    if (FAILED(result = wic->CreateStream(OutPointer(stream))))
        return result;
    if (FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
        return result;
    ComRef<IWICBitmapEncoder> encoder;
    if (FAILED(result = wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, OutPointer(encoder))))
        return result;
    ComRef<IWICBitmapFrameEncode> frame;
    if (FAILED(result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))
        || FAILED(result = encoder->CreateNewFrame(OutPointer(frame), nullptr)))
        return result;
    // SetPixelFormat writes its choice back into format, which is why it is compared afterwards.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(result = frame->Initialize(nullptr))
        || FAILED(result = frame->SetSize(static_cast<UINT>(picture.Width()), static_cast<UINT>(picture.Height())))
        || FAILED(result = frame->SetPixelFormat(&format)))
        return result;
    // The encoder answers the nearest format it has; anything else would need converting.
    if (format != GUID_WICPixelFormat32bppBGRA)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // A 240x320 picture with a stride of 960 passes 307200 bytes.
    const UINT size = picture.Stride() * static_cast<UINT>(picture.Height());
    // The frame is committed before the encoder, which finishes the file and needs its frames done
    // first.
    if (FAILED(
            result = frame->WritePixels(static_cast<UINT>(picture.Height()), picture.Stride(), size, picture.Pixels()))
        || FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit()))
        return result;
    return S_OK;
}

} // namespace

Result<void> WritePng(const std::wstring& file, DibPicture& picture)
{
    const std::string where = ToUtf8(file) + ": ";
    auto folder = FolderOf(file);
    if (!folder)
        return Failure { where + folder.Error() };
    const DWORD attributes = GetFileAttributesW(folder->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure { where + "there is no folder " + ToUtf8(*folder) + " to write it in" };
    wchar_t temporary[MAX_PATH];
    // A unique number of 0 makes GetTempFileNameW create the file as well as name it, so there is
    // something to delete from here on.
    if (!GetTempFileNameW(folder->c_str(), L"png", 0, temporary))
        return Failure { where + "cannot make a temporary file in its folder (" + ErrorCode(GetLastError()) + ")" };
    TemporaryFile written(temporary);
    // Changes the caller's picture, not a copy.
    MakeOpaque(picture);
    if (HRESULT encoded = Encode(written.Name(), picture); FAILED(encoded))
        return Failure { where + "cannot write the PNG (" + ResultCode(encoded) + ")" };
    // The temporary file is in the target's own folder, so this is a rename within one volume and
    // needs no MOVEFILE_COPY_ALLOWED.
    if (!MoveFileExW(written.Name().c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
        return Failure { where + "cannot put the PNG in place (MoveFileExW: " + ErrorCode(GetLastError()) + ")" };
    // The move has used up the temporary name; without this the destructor would still try to
    // delete it.
    written.Keep();
    return {};
}
