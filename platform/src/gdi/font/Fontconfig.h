// Owners of fontconfig's configurations, patterns and character sets.
#pragma once

#include <fontconfig/fontconfig.h>
#include <memory>

namespace Platform {

// FcConfigDestroy drops one reference; the configuration goes with its last.
struct FontconfigConfigDestroy {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using FontconfigConfig = std::unique_ptr<FcConfig, FontconfigConfigDestroy>;

// Strings and character sets read out of a pattern belong to it, so copy what must outlive this
// call.
struct FontconfigPatternDestroy {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FontconfigPattern = std::unique_ptr<FcPattern, FontconfigPatternDestroy>;

// A pattern given the set holds its own reference.
struct FontconfigCharSetDestroy {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using FontconfigCharSet = std::unique_ptr<FcCharSet, FontconfigCharSetDestroy>;

} // namespace Platform
