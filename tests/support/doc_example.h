// The complete example of docs/atlas.md, read from the docs themselves, so that what a
// teacher copies from there is what the tests load and play.
#pragma once

#include <string>

namespace topoquiz {

// The indented block under "## A complete example", without its indent; empty when the
// docs have no such section.
std::string atlasDocExample();

} // namespace topoquiz
