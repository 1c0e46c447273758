/*
 * Declares a menu step whose answer goes into shared state.
 */
#pragma once
namespace topoquiz {
void choosePlayerCount();
}
