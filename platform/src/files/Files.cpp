// CreateFileW and its reads and writes: regular files of the device, on Linux descriptors.
#include "platform/files.h"
#include "FileObject.h"
#include "device/DevicePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace Platform {

// Win32 file handles over Linux descriptors. CreateFileW turns the access and creation asked for
// into open flags and puts the descriptor in a FileObject behind a kernel handle; the size, read
// and write calls get it back through FindFile, which sets the error for a bad handle. The
// FileObject owns the descriptor, closed here when the object goes.
FileObject::~FileObject()
{
    ::close(Descriptor);
}
} // namespace Platform

namespace {

// Read and write access with CREATE_ALWAYS gives O_RDWR, O_CREAT and O_TRUNC. Access with neither
// generic bit still opens O_RDONLY, as Linux needs some mode.
int OpenFlags(DWORD access, DWORD creation)
{
    bool reading = access & GENERIC_READ;
    bool writing = access & GENERIC_WRITE;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as no regular file.
    int flags = O_CLOEXEC | O_NONBLOCK | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    // OPEN_EXISTING, as CreateFileW has refused values outside the five: the file must be there
    // and keeps its contents.
    default:
        return flags;
    }
}

FileObject* FindFile(HANDLE file)
{
    FileObject* object = FindKernelObject<FileObject>(file);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

// The share mode, security attributes, flags and template are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD creation, DWORD, HANDLE)
{
    if (!path || creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    FileDescriptor opened = OpenDeviceFile(path, OpenFlags(access, creation), 0644);
    if (!opened)
        return INVALID_HANDLE_VALUE;
    // Kept apart from the open flags: a file opened with neither bit has a readable descriptor,
    // yet ReadFile must refuse it.
    bool reading = access & GENERIC_READ;
    bool writing = access & GENERIC_WRITE;
    return AddKernelHandle(std::make_shared<FileObject>(opened.Release(), reading, writing));
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    FileObject* object = FindFile(file);
    struct stat status { };
    if (!object || ::fstat(object->Descriptor, &status) != 0) {
        if (object)
            SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(status.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks just like INVALID_FILE_SIZE, so the cleared error is what
    // tells such a size from a failure. A size of 0x100000005 gives 1 in sizeHigh and returns 5.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void*)
{
    if (read)
        *read = 0;
    FileObject* object = FindFile(file);
    if (!object)
        return FALSE;
    if (!object->Readable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* bytes = static_cast<char*>(buffer);
    DWORD total = 0;
    // One read may give less than was asked, so it goes on until count or the end of the file.
    // Asking 100 bytes of a 30-byte file reads 30, then 0, and succeeds with 30; at the end
    // already, it succeeds with 0.
    while (total < count) {
        ssize_t got = ::read(object->Descriptor, bytes + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void*)
{
    if (written)
        *written = 0;
    FileObject* object = FindFile(file);
    if (!object)
        return FALSE;
    if (!object->Writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD total = 0;
    // A short write goes on from where it stopped, so success means that all of count was written.
    while (total < count) {
        ssize_t put = ::write(object->Descriptor, bytes + total, count - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (written)
        *written = total;
    return TRUE;
}
