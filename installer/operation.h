#pragma once
// An install or a removal, step by step, as the window runs it: each step is one visit to the
// card, run off the window's thread, and returns what it found; between the steps the window shows
// its boxes and asks its questions. The steps, their order and what each leaves on the card are
// here, so that the window, the tests and the benchmarks run the same operation.
//
//   Install: LookBeforeInstall, then by its Next: the room box; the question "install again?"
//            and, on Yes, Reinstall; the box that the card cannot be written; or InstallFresh.
//   Remove:  LookBeforeRemove, then "not present" or the question, and on Yes, Remove.
//   Every way out of an operation that has not let go of the card ends with Release.

#include "installer/card_session.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace navak {

// What the look at the card before the install's question found.
struct InstallLook {
    bool installed = false;
    std::optional<Room> room;
    bool resourceMade = false;
    Status mounting;  // a card that only the system could mount, and it would not

    enum class Next {
        MountRefused,  // the system would not mount the card: nothing is known of what it holds
        NoRoom,  // the room box; nothing was made on the card
        AskToReinstall,  // the fonts are there: "install again?"
        CannotInstall,  // no card, or one that takes no folder
        WriteFresh,  // `resource` is ready for a fresh install
    };
    Next next() const;
};

// What the look at the card before the removal's question found.
struct RemoveLook {
    bool present = false;  // the fonts' folders are on the card as real folders
    Status mounting;  // as InstallLook's
};

// What the writes or the removal came to, the card let go of (and unmounted where it was mounted
// for the work).
struct Outcome {
    std::optional<CardError> error;
    bool fontLeft = false;  // a removal left one of the four names on the card
    Status released;
    std::optional<Room> noRoom = {};  // the room was gone by the time the writing was to start
    QString removalRefused = {};  // a removal that stopped part-way, as its box tells it
};

class CardOperation {
public:
    explicit CardOperation(CardSession& session);

    // Opens the card and looks, changing nothing but `resource` (made where a fresh install will
    // follow): a card taken out or swapped since it was picked never gets that far. No payload
    // (a build without its fonts) looks at no card.
    InstallLook LookBeforeInstall(const QString& root, std::optional<std::span<const std::byte>> payload);
    // After Yes: our leftovers cleared, the room counted again (another program may have filled
    // the card while the question waited), then the whole set beside the old one or one font at a
    // time, and the card let go of.
    Outcome Reinstall(std::span<const std::byte> payload);
    // `fonts` made, the set written and flushed; on a failure the folders it made taken away.
    Outcome InstallFresh(std::span<const std::byte> payload);

    RemoveLook LookBeforeRemove(const QString& root);
    // After Yes: our leftovers and the four fonts taken away, and the card let go of.
    Outcome Remove();

    // Lets go of the card where the operation ends without writing.
    [[nodiscard]] Status Release();

private:
    CardSession& FSession;
};

}  // namespace navak
