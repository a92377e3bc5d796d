// A file descriptor of the host's own, closed with its owner unless it was handed on.
#pragma once

#include <unistd.h>
#include <utility>

class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor)
        : Value(descriptor)
    {
    }
    ~OwnedDescriptor()
    {
        if (Value >= 0)
            close(Value);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int Get() const { return Value; }
    int Release() { return std::exchange(Value, -1); }

private:
    int Value;
};
