#pragma once
// A card filled with a user's file until it has only a little room left, settled on the medium.

#include <QFile>
#include <QString>

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace navak::vmcard {

[[noreturn]] inline void FillFailed(const char* what)
{
    std::fprintf(stderr, "fill_card: %s\n", what);
    std::exit(1);
}

// Fills the card until it has room for `keep` bytes more, settled on the medium as the older set is.
inline void FillAllBut(const QString& root, std::uint64_t keep)
{
    struct statvfs card { };
    if (::statvfs(qPrintable(root), &card) != 0)
        FillFailed("the card's free space cannot be read");
    const std::uint64_t free = std::uint64_t(card.f_bavail) * card.f_frsize;
    if (free <= keep)
        FillFailed("the card is too small to be filled");
    QFile filler(root + QStringLiteral("/photos.bin"));
    if (!filler.open(QIODevice::WriteOnly))
        FillFailed("the filler cannot be created");
    const QByteArray block(1 << 20, 'p');
    for (std::uint64_t left = (free - keep) / card.f_frsize * card.f_frsize; left > 0;) {
        const qint64 part = qint64(std::min<std::uint64_t>(left, std::uint64_t(block.size())));
        if (filler.write(block.constData(), part) != part)
            FillFailed("the filler cannot be written");
        left -= std::uint64_t(part);
    }
    filler.close();
}

}  // namespace navak::vmcard
