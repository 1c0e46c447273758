// The built-in place list the loader reads from, in level order.
#pragma once

#include "places/places.h"

namespace topoquiz {

struct BuiltInPlace {
    const char* name; // UTF-8; converted to code page 437 when loaded
    short country;
    short level;
};

extern const BuiltInPlace builtInPlaceList[placeCount + 1]; // 1-334

} // namespace topoquiz
