/*
 * Declares a menu step that takes no arguments and returns nothing.
 */
#pragma once
namespace topoquiz {
void offerInstructions();
}
