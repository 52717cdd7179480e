#pragma once
// The system asking the program to end, turned into a close of its window, so that the window's
// own rule holds there too: work under way on the card ends first, and the card is let go of.

class QWidget;

namespace navak {

// Closes `window` when the session ends or the program is told to stop (SIGTERM, SIGINT or SIGHUP;
// the session's end on Windows). Where the window will not close yet, the session's end is asked
// to wait.
void CloseWhenAskedToEnd(QWidget& window);

}  // namespace navak
