// The game board: title line, score panel, country list and status bar.
#pragma once
namespace topoquiz {
void drawGameBoard();
void addPoints(short points);
// The colours of the score panel and the status bar for the display in use.
void setPanelColours();
void setStatusColours();
} // namespace topoquiz
