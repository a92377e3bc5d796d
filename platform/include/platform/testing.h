// Faults that only tests inject into the platform.
#pragma once

namespace Testing {

// While set, GetLocaleInfoW fails every call as if the locale could not be had.
void FailLocale(bool fail);

// While set, GetDC fails every call as if no context could be had.
void FailGetDC(bool fail);

} // namespace Testing
