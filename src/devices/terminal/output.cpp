/*
 * Draws the game's screen of PC characters and attributes through ncurses. chooseCharset and
 * setUpColours run while the terminal is being opened and settle how characters are encoded and
 * which colour pairs exist; drawCell relies on both. The picture last presented is kept in wanted,
 * and what the terminal has of it in shown: present draws only the cells in which they differ,
 * redrawAll draws them all, and both call placeCursor before the refresh.
 */
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/terminal/ncurses_device.h"

#include "console/cp437.h"

#include <curses.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace topoquiz {

namespace {

// PC palette number (0-7) to the ANSI colour of the same name.
constexpr short ansiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

} // namespace

// UTF-8 unless the locale names another set: then that one, which ncurses sends byte
// for byte (whether or not the locale is installed here).
void NcursesDevice::chooseCharset() {
    std::string named = namedCharset();
    std::setlocale(LC_ALL, "");
    if (named.empty()) {
        charset = TerminalCharset{};
        const char* codeset = nl_langinfo(CODESET);
        // ncurses encodes wide characters by the locale, so under a locale such as plain C the
        // glyphs of drawCell could not go out as UTF-8.
        if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
            std::setlocale(LC_ALL, "C.UTF-8");
        }
    } else {
        loadCharset(named, charset);
        std::setlocale(LC_CTYPE, "C");
    }
    // Only the character set matters here; numbers keep the C forms the game relies on.
    std::setlocale(LC_NUMERIC, "C");
}

// Needs the screen newterm made. A non-empty NO_COLOR, a terminal without colours or one with
// fewer than 64 pairs leaves the mode at none, and drawCell then makes do with bold and reverse.
void NcursesDevice::setUpColours() {
    colourMode = ColourMode::none;
    const char* noColour = std::getenv("NO_COLOR");
    if ((noColour != nullptr && noColour[0] != '\0') || !has_colors()) return;
    if (start_color() == ERR) return;
    // Pairs are numbered from 1 here, so 16 x 8 combinations end at pair 128 and COLOR_PAIRS has
    // to be more than that. Attribute 0x1E, foreground 14 on background 1, becomes pair 1 + 14 * 8
    // + 1 = 114, with ANSI colours 3 + 8 = 11 on 4.
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
        colourMode = ColourMode::sixteen;
        for (int foreground = 0; foreground < 16; foreground++) {
            for (int background = 0; background < 8; background++) {
                short ansi = static_cast<short>(ansiOfPc[foreground % 8] + (foreground / 8) * 8);
                init_pair(static_cast<short>(1 + foreground * 8 + background), ansi,
                          ansiOfPc[background]);
            }
        }
    } else if (COLOR_PAIRS >= 8 * 8) {
        colourMode = ColourMode::eight;
        // With exactly 64 pairs, pair 0 (fixed to the terminal's default colours) has to
        // carry one combination: light grey on black, the game's usual colours.
        pairZeroSwapped = COLOR_PAIRS == 8 * 8;
        if (pairZeroSwapped) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int foreground = 0; foreground < 8; foreground++) {
            for (int background = 0; background < 8; background++) {
                int index = foreground * 8 + background;
                if (pairZeroSwapped && index == 7 * 8) continue;
                // Light grey on black is index 56 and lives in pair 0, which leaves pair 56 free
                // for index 0, black on black. The other indexes are their own pair number.
                // drawCell repeats this mapping, so the two must change together.
                short pair =
                    static_cast<short>(pairZeroSwapped ? (index == 0 ? 7 * 8 : index) : 1 + index);
                init_pair(pair, ansiOfPc[foreground], ansiOfPc[background]);
            }
        }
    }
}

// Puts one cell into stdscr; nothing reaches the terminal until the caller refreshes. Rows and
// columns count from 1. The attribute holds the foreground in bits 0-3, the background in bits 4-6
// and blinking in bit 7.
void NcursesDevice::drawCell(int row, int column, const Cell& cell) {
    int foreground = cell.attribute & 15;
    int background = (cell.attribute >> 4) & 7;
    attr_t attributes = (cell.attribute & 128) != 0 ? A_BLINK : A_NORMAL;
    short pair = 0;
    wchar_t glyph[2] = {static_cast<wchar_t>(unicodeOf(cell.character)), L'\0'};
    switch (colourMode) {
    case ColourMode::sixteen:
        pair = static_cast<short>(1 + foreground * 8 + background);
        break;
    case ColourMode::eight: {
        int index = (foreground % 8) * 8 + background;
        pair = static_cast<short>(pairZeroSwapped ? (index == 7 * 8 ? 0
                                                     : index == 0   ? 7 * 8
                                                                    : index)
                                                  : 1 + index);
        // The pairs hold only eight foregrounds, so bold carries the bright half: foreground 12
        // takes the pair of 4 and adds A_BOLD.
        if (foreground >= 8) attributes |= A_BOLD;
        break;
    }
    case ColourMode::none:
        // As on a monochrome adapter, black on black shows nothing.
        if ((foreground & 7) == 0 && background == 0) {
            // Attribute 8 ends here as well, since only the low three foreground bits are tested.
            // Blinking is dropped with the glyph.
            glyph[0] = L' ';
            attributes = A_NORMAL;
        } else {
            if (foreground >= 8) attributes |= A_BOLD;
            if (background != 0) attributes |= A_REVERSE;
        }
        break;
    }
    // In an 8-bit set the glyph is not a code point: it is either a line drawing character, marked
    // by A_ALTCHARSET, or the byte to send. Spaces are left out, so a cell blanked above stays
    // blank.
    if (!charset.utf8 && glyph[0] != L' ') {
        char letter = charset.lineDrawingOf[cell.character];
        if (letter != 0) {
            chtype drawing = NCURSES_ACS(letter); // an ASCII stand-in where the terminal has none
            glyph[0] = static_cast<wchar_t>(drawing & A_CHARTEXT);
            attributes |= drawing & A_ALTCHARSET;
        } else {
            glyph[0] = static_cast<wchar_t>(charset.byteOf[cell.character]);
        }
    }
    cchar_t drawn;
    setcchar(&drawn, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, rowOffset + row - 1, columnOffset + column - 1, &drawn);
}

// Comes after the cells are drawn, because adding a cell moves the window's cursor, and before
// wrefresh, which leaves the terminal's cursor at that place when leaveok is off.
void NcursesDevice::placeCursor() {
    if (wanted.cursorVisible) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, rowOffset + wanted.cursorRow - 1, columnOffset + wanted.cursorColumn - 1);
        curs_set(1);
    } else {
        leaveok(stdscr, TRUE);
        curs_set(0);
    }
    shown.cursorRow = wanted.cursorRow;
    shown.cursorColumn = wanted.cursorColumn;
    shown.cursorVisible = wanted.cursorVisible;
}

void NcursesDevice::redrawAll() {
    attr_t margin = A_NORMAL;
    short marginPair = 0;
    if (colourMode == ColourMode::sixteen) marginPair = 1 + 7 * 8;
    if (colourMode == ColourMode::eight) marginPair = pairZeroSwapped ? 0 : 1 + 7 * 8;
    cchar_t blank;
    wchar_t space[2] = {L' ', L'\0'};
    setcchar(&blank, space, margin, marginPair, nullptr);
    // werase fills the window with this background, so the margins around a centred screen get
    // light grey on black too, where there are colours.
    wbkgrndset(stdscr, &blank);
    werase(stdscr);
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            drawCell(row, column, wanted.cells[row][column]);
        }
    }
    shown = wanted;
    placeCursor();
    // The next refresh clears the terminal and repaints it whole, whatever ncurses believes is
    // there; after a suspension or a resize that belief may be wrong.
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

void NcursesDevice::present(const ScreenModel& screen) {
    // Kept even when nothing can be drawn, so that redrawAll shows the latest picture once the
    // window is large enough.
    wanted = screen;
    if (!opened || tooSmall.hidden()) return;
    bool changed = false;
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            const Cell& cell = wanted.cells[row][column];
            if (cell != shown.cells[row][column]) {
                drawCell(row, column, cell);
                shown.cells[row][column] = cell;
                changed = true;
            }
        }
    }
    // A hidden cursor that moves needs no refresh; its position counts again when it becomes
    // visible.
    bool cursorMoved = wanted.cursorVisible != shown.cursorVisible ||
                       (wanted.cursorVisible && (wanted.cursorRow != shown.cursorRow ||
                                                 wanted.cursorColumn != shown.cursorColumn));
    if (!changed && !cursorMoved) return;
    placeCursor();
    wrefresh(stdscr);
}

} // namespace topoquiz
