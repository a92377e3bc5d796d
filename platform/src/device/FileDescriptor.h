// One open file descriptor, closed by its owner.
#pragma once

#include <unistd.h>
#include <utility>

namespace Platform {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor)
        : Descriptor(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (Descriptor >= 0)
            ::close(Descriptor);
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : Descriptor(std::exchange(other.Descriptor, -1))
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(Descriptor, other.Descriptor);
        return *this;
    }

    int Get() const { return Descriptor; }
    // Hands the descriptor to a new owner.
    int Release() { return std::exchange(Descriptor, -1); }
    explicit operator bool() const { return Descriptor >= 0; }

private:
    int Descriptor = -1;
};

} // namespace Platform
