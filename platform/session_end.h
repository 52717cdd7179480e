#pragma once
// The system asking the program to end, turned into a close of its window, so that the window's
// own rule holds there too: work under way on the card ends first, and the card is let go of.

class QWidget;

namespace navak {

// Closes `window` when the session ends or the program is told to stop (SIGTERM, SIGINT or SIGHUP;
// the session's end on Windows). Where the window will not close yet, the session's end is asked
// to wait.
void CloseWhenAskedToEnd(QWidget& window);

// Whether the session's end has been asked for: from then on no box waits for a user who is
// leaving, since the session would be held open by it, or the program killed in the middle of the
// card work.
[[nodiscard]] bool SessionEnding();

}  // namespace navak
