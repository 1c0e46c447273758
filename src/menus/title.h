#pragma once
namespace topoquiz {
void showTitleScreen();
}
