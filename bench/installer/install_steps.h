#pragma once
// The file work of one Install onto a card that has no "resource" folder yet, step for step as
// the window's install handler does it, without the window: the benchmarks time and weigh this
// and nothing else.

#include <QString>

namespace navak::bench {

// DriveRoot ends in a separator, as the drive list gives it. Returns an empty string on success,
// otherwise what went wrong.
QString InstallOnto(const QString& DriveRoot, int FontNumber);

// Takes away what InstallOnto made, so that the next run starts from a card without the folders.
void RemoveInstall(const QString& DriveRoot);

}  // namespace navak::bench
