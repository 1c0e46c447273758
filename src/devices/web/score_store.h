// The high-score folder shared by the page's tabs: each tab holds the folder in memory
// and writes it back at every fsync, so a save must read the stored folder in first,
// under a lock all tabs take (the Web Locks API).
#pragma once

namespace topoquiz {

// Takes the tabs' lock, waiting while another tab saves, then reads the stored folder
// over this tab's copy: for just before a save opens the file.
void holdScoreFolder();
// Lets the lock go: for once the save has written the file back and closed it.
void releaseScoreFolder();
// Reads in what other tabs stored since, for a program that starts again.
void readStoredScores();

} // namespace topoquiz
