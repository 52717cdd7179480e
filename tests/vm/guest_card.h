#pragma once
// What the guest programs of the card tests share: the way out on a failure, and the card at
// NAVAK_CARD_ROOT opened as the window opens a listed drive.

#include "installer/card.h"
#include "tests/fakes.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace navak::guest {

// Says what went wrong, behind the program's name, and ends it with 1.
[[noreturn]] inline void Fail(const QString& what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(what));
    std::exit(1);
}

inline std::unique_ptr<Card> OpenCard(FileSystem& files, const QString& root)
{
    std::unique_ptr<Card> card = Card::Open(files, {FakeDriveList::FolderAsDrive(root)}, root + u'/');
    if (!card)
        Fail(QStringLiteral("the card cannot be opened"));
    return card;
}

}  // namespace navak::guest
