// COM entered on the calling thread for as long as its owner lives.
#pragma once

#include "Result.h"

#include <objbase.h>

#include <memory>

class ComApartment {
public:
    // Enters the multithreaded apartment; fails with the code CoInitializeEx answered.
    static Result<std::unique_ptr<ComApartment>> Enter();

    // Leaves it: objects still held from it must be released before.
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    ComApartment() = default;
};
