// The game board: title line, score panel, country list and status bar.
#pragma once
namespace topoquiz {
// bestScore stands in the panel as the highest score so far.
void drawGameBoard(int bestScore);
void addPoints(short points);
// The status bar's right end during a test: how many of its questions are answered.
void drawTestProgress();
// The colours of the score panel and the status bar for the display in use.
void setPanelColours();
// A double-line frame at row top, column left, inside columns wide and rows high inside.
void drawBox(int top, int left, int inside, int rows);
void setStatusColours();
} // namespace topoquiz
