#pragma once
// The five fonts the program carries, found by the name a font choice gives.

#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace navak {

// "font01" to "font05", of the resource type "FIL".
QString FontResourceName(int fontNumber);
inline const QString kFontResourceType = QStringLiteral("FIL");

// A read-only view of an embedded resource's bytes where they lie in the executable; nothing is
// copied. `type` and `name` are matched without regard to letter case ("font05" finds FONT05).
// Empty when there is no such resource, or when it is not stored byte for byte.
std::optional<std::span<const std::byte>> FindPayload(const QString& type, const QString& name);
// The font that font choice `fontNumber` (1 to 5) installs.
std::optional<std::span<const std::byte>> FindFont(int fontNumber);

// The family and style that font choice `fontNumber` installs ("DejaVu Sans Condensed Bold"), as the
// font names itself; empty when there is no such payload.
QString PayloadFontName(int fontNumber);

// Lets every Persian text of the window render shaped and joined on a machine without Persian
// fonts, and makes each font choice's caption show in the face that it installs.
void RegisterPayloadFonts();

// The face that draws what the layout sets in `layoutFace` ("Tahoma"): that face where the system
// has it, else the payload that stands for it; any other face as it is. Named to Qt directly, the
// face is found at once: for a face it cannot find, Qt has fontconfig sort every installed font
// before it tries the substitutes.
QString FaceToDraw(const QString& layoutFace);

}  // namespace navak
