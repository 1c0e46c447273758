// Asked of the same terminfo library the program reads, so that a test knows which
// terminal types the program will find (ncurses-term adds many to the base set).
#include "e2e/pty_terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace topoquiz {

bool terminfoHasEntry(const std::string& type) {
    int found = 0;
    TERMINAL* before = cur_term;
    if (setupterm(type.c_str(), STDERR_FILENO, &found) != OK || found != 1) {
        set_curterm(before);
        return false;
    }
    del_curterm(set_curterm(before));
    return true;
}

} // namespace topoquiz
