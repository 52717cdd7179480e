#pragma once
// What the window draws of a drive's names (its root, label, size and maker) and of the system's
// words about it, apart from the names themselves. A card's label and mount point are whatever its
// last writer put there: a control character would be drawn as nothing or a missing-glyph box, and
// a right-to-left override would turn the rest of the line round, making one card look like another.

#include <QString>

class QComboBox;

namespace navak {

// Control and bidirectional formatting characters written out visibly (\x01, \u202E); the rest as is.
[[nodiscard]] QString Escaped(const QString& text);

// Escaped, and set in a direction of its own (between U+2068 and U+2069) so that nothing around it
// reorders it, nor it what is around it.
[[nodiscard]] QString Isolated(const QString& text);

// A list item's text: escaped, and isolated where it holds more than printable ASCII. A plain root is
// drawn as itself, so that the user who types it gets that list item.
[[nodiscard]] QString Drawn(const QString& name);

// Each line of a tooltip drawn on its own.
[[nodiscard]] QString DrawnLines(const QString& lines);

// The root that the field stands for: the picked item's own root while the field shows that item,
// else the text as typed.
[[nodiscard]] QString ChosenRoot(const QComboBox& list);

// A box's text: our words, then the system's own on a line of their own.
[[nodiscard]] QString WithSystemWords(const QString& ours, const QString& system);

}  // namespace navak
