#pragma once
// The phone's memory card, once picked: the one object through which anything is done on it.
// It is opened from a drive the system lists as removable at that moment and works only inside
// that drive's root, held open, so a typed path, a link on the card or a card swapped since the
// pick can never lead the work elsewhere. Each step says whether it reached the card.

#include "platform/file_system.h"

#include <QString>

#include <memory>
#include <optional>

namespace navak {

struct CardError {
    enum class Step {
        CreateFolder,
        CreateFile,
        WriteFile,
        VerifyFile,
        ReplaceFile,
        RemoveFile,
        Flush,
        // The system turned the card's file system read-only (errors on it) while we worked: what
        // it took since the last sound flush may never reach the card, however the calls ended.
        StoppedWrites,
    };
    Step step;
    QString path;  // as the user knows it: the drive root, then the card's own folders
    QString reason;  // the system's words
    // A one-at-a-time re-install cut short leaves a mixed set: these names hold the new font
    // already, the others the old one.
    QStringList newFontIn = {};
    int code = 0;  // the system's error number, which tells a full or changed card apart
    // What the card holds where the writes stopped, when that is known.
    enum class Holds { Unsaid, OldSet, NewSet, NoSet, NoWholeSet };
    Holds holds = Holds::Unsaid;
};

// The error box's text for a failed step.
QString DescribeError(const CardError& error);

struct Room {
    std::uint64_t needed = 0;
    std::uint64_t free = 0;
    // A re-install without room for a whole new set beside the old one replaces one font at a time.
    bool oneAtATime = false;
    bool Fits() const { return needed <= free; }
};

class Card {
public:
    // Only a root that is exactly one of `listed` (the removable drives present now) and still
    // holds that drive's file system; anything else gives no card.
    [[nodiscard]] static std::unique_ptr<Card> Open(FileSystem& files, const QList<Drive>& listed, const QString& root);

    // Takes away the temporary files an interrupted run of ours left in `fonts`, so that a crash
    // never leaves a card that Remove cannot empty.
    void ClearLeftovers();
    // Both folders exist as real folders on the card (a link in their place does not count).
    [[nodiscard]] bool FontsDirExists();
    // The space an install of `payloadSize` bytes needs now, beside what the card has free; nothing
    // where the card does not say. A re-install that cannot hold a second set needs only what
    // replacing the fonts one at a time takes.
    [[nodiscard]] std::optional<Room> RoomToInstall(std::size_t payloadSize);

    // Creating `resource` is the test that the card can be written at all; where the phone made it
    // already, creating `fonts` in it is. False where neither could be made.
    [[nodiscard]] bool CreateResourceDir();
    [[nodiscard]] std::optional<CardError> CreateFontsDir();
    // Hidden and system. Only FAT keeps such bits, and the phone does not rely on them, so the
    // outcome is the caller's to weigh.
    bool MarkResourceDir();
    // The four fonts as one set: all written, flushed and read back under temporary names before
    // any of the four names changes, then put in place together. A failure before that point
    // leaves the card's fonts exactly as they were.
    [[nodiscard]] std::optional<CardError> WriteFontSet(std::span<const std::byte> payload);
    // Where the card holds a set and no room for a second: each font written under a temporary
    // name, read back and put in place before the next is written. A failure leaves every name
    // holding a whole font, old or new.
    [[nodiscard]] std::optional<CardError> ReplaceFontsOneAtATime(std::span<const std::byte> payload);
    // Puts all that the card's file system holds back on the card, then the entries of `fonts`,
    // `resource` and the root; then makes sure the system still writes to the card, for a flush
    // on a file system the system has turned read-only succeeds with nothing written.
    [[nodiscard]] std::optional<CardError> Flush();
    // After a failed fresh install: the empty folders it made are taken away again, and that is
    // flushed, so that the card holds it before the error shows and a write-back error of this
    // operation is collected by this operation.
    void UndoFreshFolders();

    struct Removal {
        std::optional<CardError> error;
        bool fontLeft = false;  // one of the four names still stands on the card
        QStringList gone;  // the fonts this removal took away, in its order
        QStringList left;  // the four names that still stand, in its order
        QList<CardError> refused;  // what the system would not remove, with its words
    };
    [[nodiscard]] Removal RemoveFontSet();

private:
    Card(std::unique_ptr<Folder> root, QString rootPath);
    bool OpenOurFolders();
    QString FontPath(const QString& name) const;
    QString ResourcePath() const;
    QString FontsPath() const;
    void DeleteAll(const QStringList& names);
    void RemoveOurFolder(Folder& parent, const QString& name, std::unique_ptr<Folder>& held);
    std::optional<CardError> PutInPlace(const QStringList& temporaries);
    // A step that failed: told as such, or as the card having stopped taking writes where it has;
    // `holds` is what the card then holds.
    CardError Failed(CardError::Step step, const QString& path, const Status& status, CardError::Holds holds,
                     QStringList newFontIn = {});
    // A folder where a font's name must be a file, in the system's own number and words.
    static Status FolderInTheWay();
    // Fails where the system no longer writes to the card.
    Status TakesWrites();
    CardError::Holds Untouched() const;

    std::unique_ptr<Folder> FRoot;
    std::unique_ptr<Folder> FResource;
    std::unique_ptr<Folder> FFonts;
    QString FRootPath;
    bool FMadeResource = false;
    bool FMadeFonts = false;
    bool FTookWrites;  // the card took writes when it was opened
    bool FPutInPlace = false;  // the new set is on the card under its four names
};

// The box of a removal that stopped part-way: each name the system refused and its words, then
// which fonts are gone and which stay.
QString DescribeRemoval(const Card::Removal& removal);

}  // namespace navak
