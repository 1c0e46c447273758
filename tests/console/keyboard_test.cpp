#include "console/console.h"
#include "sim/fixture.h"

namespace topoquiz {
namespace {

using KeyboardTest = SimTest;

// Fifteen keys wait to be read; the ones typed while the buffer is full are lost, and
// once keys have been read there is room again.
TEST_F(KeyboardTest, BufferHoldsFifteenKeysAndDropsTheRest) {
    sim.type("abcdefghijklmnopqrst"); // 20 keys at once
    std::string read;
    for (std::string key = readKey(); !key.empty(); key = readKey()) read += key;
    EXPECT_EQ(read, "abcdefghijklmno");

    sim.type("xyz");
    read.clear();
    for (std::string key = readKey(); !key.empty(); key = readKey()) read += key;
    EXPECT_EQ(read, "xyz");
}

} // namespace
} // namespace topoquiz
