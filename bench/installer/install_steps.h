#pragma once
// The file work of one Install onto a card that has no "resource" folder yet: the window's own
// operation (installer/operation.h), step by step, without the window's boxes. The benchmarks time
// and weigh this and nothing else.

#include <QString>

namespace navak::bench {

// `driveRoot` ends in a separator, as the drive list gives it. Returns an empty string on success,
// otherwise what went wrong.
// `readBack` false leaves out the read-back of the written fonts, to weigh what it costs.
QString InstallOnto(const QString& driveRoot, int fontNumber, bool readBack = true);

// Takes away what InstallOnto made, so that the next run starts from a card without the folders.
void RemoveInstall(const QString& driveRoot);

}  // namespace navak::bench
