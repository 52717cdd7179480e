#pragma once
// How the program ends once its window and everything Qt made are gone.

namespace navak {

// Ends the process with `status`. On Windows it ends it there and then, without the DLLs' own
// leave-taking: Qt 6.4 tears down the main thread's Qt data from inside the C++ run-time DLL's
// detach code, after the system has already killed every other thread, and that teardown can wait
// on a condition variable that no thread is left to signal. Under Wine, 3 to 7 exits in 10 hung there for good after a
// session with a box and card work: the window gone, the program still running. By the time this is called every file
// is closed and flushed and Qt has cleaned up after itself, so nothing is lost by skipping the rest. Elsewhere it
// returns `status` for main() to return.
int EndProcess(int status);

}  // namespace navak
