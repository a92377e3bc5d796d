// Counts the heap allocations the process makes (malloc, calloc, realloc and so operator
// new), so a benchmark can report how many one operation makes.
#pragma once

#include <cstddef>

namespace HeapCalls {

void Reset();
std::size_t Count();

} // namespace HeapCalls
