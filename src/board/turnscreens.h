#pragma once
namespace topoquiz {
void announceTurn();
void showGameOver();
} // namespace topoquiz
