#include "installer/card.h"

#include "installer/card_layout.h"
#include "installer/texts.h"

#include <algorithm>
#include <cerrno>

namespace navak {

namespace {

const QString kResource = QStringLiteral("resource");
const QString kFonts = QStringLiteral("fonts");

// The system's numbers for a card that is full, and for one that is no longer the card the work
// began on (taken out, or another in its place).
#ifdef Q_OS_WIN
constexpr int kNoRoomCodes[] = {112, 39};  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
constexpr int kCardChangedCodes[] = {17, 21};  // ERROR_NOT_SAME_DEVICE, ERROR_NOT_READY
#else
constexpr int kNoRoomCodes[] = {ENOSPC};
constexpr int kCardChangedCodes[] = {ENODEV, EXDEV};
#endif

bool OneOf(int code, std::span<const int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

const QString& Lead(const CardError& error)
{
    if (error.step == CardError::Step::StoppedWrites)
        return texts::kCardStoppedWrites;
    if (OneOf(error.code, kNoRoomCodes))
        return texts::kNoRoom;
    if (OneOf(error.code, kCardChangedCodes))
        return texts::kCardChanged;
    switch (error.step) {
    case CardError::Step::CreateFolder:
    case CardError::Step::CreateFile:
        return texts::kCouldNotCreate;
    case CardError::Step::WriteFile:
        return texts::kCouldNotWrite;
    case CardError::Step::VerifyFile:
        return texts::kCouldNotReadBack;
    case CardError::Step::ReplaceFile:
        return texts::kCouldNotRename;
    case CardError::Step::RemoveFile:
        return texts::kCouldNotRemove;
    case CardError::Step::Flush:
    case CardError::Step::StoppedWrites:
        break;
    }
    return texts::kCouldNotFlush;
}

const QString* HoldsText(CardError::Holds holds)
{
    switch (holds) {
    case CardError::Holds::OldSet:
        return &texts::kHoldsOldSet;
    case CardError::Holds::NewSet:
        return &texts::kHoldsNewSet;
    case CardError::Holds::NoSet:
        return &texts::kHoldsNoSet;
    case CardError::Holds::NoWholeSet:
        return &texts::kHoldsNoWholeSet;
    case CardError::Holds::Unsaid:
        break;
    }
    return nullptr;
}

// The file or folder the system refused, on a line of its own, then its words.
QString PathAndReason(const CardError& error)
{
    return u'"' + error.path + QStringLiteral("\"\n") + error.reason;
}

}  // namespace

QString DescribeError(const CardError& error)
{
    QString text = Lead(error) + u'\n' + PathAndReason(error);
    if (!error.newFontIn.isEmpty()) {
        text +=
            QStringLiteral("\n\nThe card now holds a mixed set. Holding the new font: %1. The other names still hold "
                           "the old font.")
                .arg(error.newFontIn.join(QStringLiteral(", ")));
    } else if (const QString* holds = HoldsText(error.holds)) {
        text += QStringLiteral("\n\n") + *holds;
    }
    return text;
}

QString DescribeRemoval(const Card::Removal& removal)
{
    QString text = texts::kRemovalFailed;
    // Files refused alike are told together: the sentence, each path, the system's words.
    for (qsizetype i = 0; i < removal.refused.size();) {
        const CardError& first = removal.refused[i];
        text += QStringLiteral("\n\n") + Lead(first);
        qsizetype next = i;
        for (; next < removal.refused.size() && Lead(removal.refused[next]) == Lead(first)
             && removal.refused[next].reason == first.reason;
             ++next)
            text += QStringLiteral("\n\"") + removal.refused[next].path + u'"';
        text += u'\n' + first.reason;
        i = next;
    }
    if (!removal.gone.isEmpty())
        text += QStringLiteral("\n\n") + texts::kFontsGone + u'\n' + removal.gone.join(QStringLiteral(", "));
    if (!removal.left.isEmpty())
        text += QStringLiteral("\n\n") + texts::kFontsStay + u'\n' + removal.left.join(QStringLiteral(", "));
    return text;
}

Card::Card(std::unique_ptr<Folder> root, QString rootPath)
    : FRoot(std::move(root))
    , FRootPath(std::move(rootPath))
    , FTookWrites(FRoot->TakesWrites().Ok())
{ }

std::unique_ptr<Card> Card::Open(FileSystem& files, const QList<Drive>& listed, const QString& root)
{
    const auto drive = std::find_if(listed.cbegin(), listed.cend(), [&](const Drive& d) { return d.root == root; });
    if (root.isEmpty() || drive == listed.cend())
        return nullptr;
    Status status;
    std::unique_ptr<Folder> folder = files.OpenDriveRoot(*drive, status);
    if (!folder)
        return nullptr;
    // A write-back error that an earlier operation left standing on the card (one that never
    // flushed it) would be reported by this operation's first flush: collected here, it is not
    // this operation's to report.
    (void)folder->FlushFileSystem();
    return std::unique_ptr<Card>(new Card(std::move(folder), root));
}

QString Card::ResourcePath() const
{
    return CardFoldersOf(FRootPath).ResourceDir;
}
QString Card::FontsPath() const
{
    return CardFoldersOf(FRootPath).FontsDir;
}
QString Card::FontPath(const QString& name) const
{
    return FontFilePath(FontsPath(), name);
}

bool Card::OpenOurFolders()
{
    Status status;
    if (!FResource && FRoot->KindOf(kResource) == EntryKind::Folder)
        FResource = FRoot->OpenFolder(kResource, status);
    if (FResource && !FFonts && FResource->KindOf(kFonts) == EntryKind::Folder)
        FFonts = FResource->OpenFolder(kFonts, status);
    return FFonts != nullptr;
}

void Card::ClearLeftovers()
{
    if (!OpenOurFolders())
        return;
    for (const QString& name : FFonts->Names()) {
        if (IsOurTemporary(name) && FFonts->KindOf(name) == EntryKind::File)
            (void)FFonts->DeleteFile(name);  // one that stays is cleared next time
    }
}

bool Card::FontsDirExists()
{
    return OpenOurFolders();
}

bool Card::CreateResourceDir()
{
    // A phone keeps its applications' files in `resource` (`RESOURCE/APPS`), so most cards that were
    // in one have the folder already: a real folder is used as it is, and making `fonts` in it is
    // then the test. Anything else under the name (a file, a link) is not ours to use.
    FMadeResource = FRoot->MakeFolder(kResource).Ok();
    if (!FMadeResource && FRoot->KindOf(kResource) != EntryKind::Folder)
        return false;
    Status status;
    FResource = FRoot->OpenFolder(kResource, status);
    if (!FResource)
        return false;
    return FMadeResource || !CreateFontsDir();
}

std::optional<CardError> Card::CreateFontsDir()
{
    if (FFonts)
        return std::nullopt;  // made already, as the test that a phone's `resource` can be written
    Status status = FResource ? FResource->MakeFolder(kFonts) : Status::Failure(ENOENT, qt_error_string(ENOENT));
    if (status.Ok()) {
        FMadeFonts = true;
        FFonts = FResource->OpenFolder(kFonts, status);
    }
    if (!FFonts)
        return Failed(CardError::Step::CreateFolder, FontsPath(), status, CardError::Holds::Unsaid);
    return std::nullopt;
}

bool Card::MarkResourceDir()
{
    return FResource && FResource->SetAttributes(kResourceDirAttributes).Ok();
}

void Card::DeleteAll(const QStringList& names)
{
    for (const QString& name : names)
        (void)FFonts->DeleteFile(name);  // what stays is a hidden temporary, cleared next time
}

Status Card::FolderInTheWay()
{
#ifdef Q_OS_WIN
    constexpr int kAccessDenied = 5;  // what Windows answers for a folder where a file is meant
    return Status::Failure(kAccessDenied, qt_error_string(kAccessDenied));
#else
    return Status::Failure(EISDIR, qt_error_string(EISDIR));
#endif
}

Status Card::TakesWrites()
{
    // A card that was read-only when opened (its write-protect switch) did not stop under the
    // work: each refusal is told as what it is.
    return FTookWrites ? FRoot->TakesWrites() : Status();
}

CardError::Holds Card::Untouched() const
{
    return FMadeFonts ? CardError::Holds::NoSet : CardError::Holds::OldSet;
}

CardError Card::Failed(CardError::Step step, const QString& path, const Status& status, CardError::Holds holds,
                       QStringList newFontIn)
{
    CardError error {step, path, status.Reason(), std::move(newFontIn), status.Code()};
    // A card whose file system the system turned read-only refuses everything from then on, and
    // what it took before may never have reached it: that is the user's news, not the one call.
    if (const Status writes = TakesWrites(); !writes.Ok()) {
        error.step = CardError::Step::StoppedWrites;
        error.holds = holds;
    }
    return error;
}

std::optional<CardError> Card::WriteFontSet(std::span<const std::byte> payload)
{
    if (!OpenOurFolders())
        return CardError {CardError::Step::WriteFile, FontsPath(), qt_error_string(ENOENT), {}, ENOENT};
    // The box names the file the system refused: our temporary, while that is the one being made.
    QStringList temporaries;
    for (const QString& name : kInstallOrder) {
        temporaries.append(TemporaryNameFor(name));
        if (const Status written = FFonts->CreateFile(temporaries.last(), payload); !written.Ok()) {
            const bool made = FFonts->KindOf(temporaries.last()) != EntryKind::Missing;
            CardError error = Failed(made ? CardError::Step::WriteFile : CardError::Step::CreateFile,
                                     FontPath(temporaries.last()), written, Untouched());
            DeleteAll(temporaries);
            return error;
        }
    }
    for (const QString& temporary : temporaries) {
        if (const Status read = FFonts->VerifyFile(temporary, payload); !read.Ok()) {
            CardError error = Failed(CardError::Step::VerifyFile, FontPath(temporary), read, Untouched());
            DeleteAll(temporaries);
            return error;
        }
    }
    return PutInPlace(temporaries);
}

// The old set is first moved aside, so that a name that cannot be changed (a folder, a file the
// system will not let go) is found before any of the four holds the new font. The new set is on
// the card before the old one is deleted: deleting a font is where a damaged file system shows
// (a broken cluster chain), and the system then stops writing anything, the renames included.
std::optional<CardError> Card::PutInPlace(const QStringList& temporaries)
{
    QStringList asideFrom, asideTo;
    const auto undoAside = [&] {
        for (qsizetype i = asideFrom.size() - 1; i >= 0; --i)
            (void)FFonts->Rename(asideTo[i], asideFrom[i]);
    };
    // Until the renames are flushed, the card holds what it held before them.
    const CardError::Holds before = Untouched();
    for (const QString& name : kInstallOrder) {
        const EntryKind kind = FFonts->KindOf(name);
        if (kind == EntryKind::Missing)
            continue;
        const QString aside = TemporaryNameFor(name);
        const Status moved = kind == EntryKind::Folder ? FolderInTheWay() : FFonts->Rename(name, aside);
        if (!moved.Ok()) {
            CardError error = Failed(CardError::Step::ReplaceFile, FontPath(name), moved, before);
            undoAside();
            DeleteAll(temporaries);
            return error;
        }
        asideFrom.append(name);
        asideTo.append(aside);
    }
    for (qsizetype i = 0; i < temporaries.size(); ++i) {
        if (const Status renamed = FFonts->Rename(temporaries[i], kInstallOrder[i]); !renamed.Ok()) {
            CardError error = Failed(CardError::Step::ReplaceFile, FontPath(temporaries[i]), renamed, before);
            // Rare once the names are free; what was put in place goes, and the old set comes back.
            for (qsizetype j = 0; j < i; ++j)
                (void)FFonts->DeleteFile(kInstallOrder[j]);
            undoAside();
            DeleteAll(temporaries);
            return error;
        }
    }
    // Cut short here, the card may hold the renames in part: no whole set under the four names.
    if (const Status flushed = FFonts->FlushFileSystem(); !flushed.Ok())
        return Failed(CardError::Step::Flush, FRootPath, flushed, CardError::Holds::NoWholeSet);
    if (const Status writes = TakesWrites(); !writes.Ok())
        return Failed(CardError::Step::StoppedWrites, FRootPath, writes, CardError::Holds::NoWholeSet);
    // The new set is on the card; the old one, set aside, goes now.
    for (const QString& aside : asideTo) {
        if (const Status deleted = FFonts->DeleteFile(aside); !deleted.Ok()) {
            CardError error = Failed(CardError::Step::RemoveFile, FontPath(aside), deleted, CardError::Holds::NewSet);
            error.holds = CardError::Holds::NewSet;
            return error;
        }
    }
    FPutInPlace = true;
    return std::nullopt;
}

std::optional<CardError> Card::Flush()
{
    const CardError::Holds holds = FPutInPlace ? CardError::Holds::NewSet : CardError::Holds::Unsaid;
    if (const Status flushed = FRoot->FlushFileSystem(); !flushed.Ok())
        return Failed(CardError::Step::Flush, FRootPath, flushed, holds);
    const std::pair<Folder*, QString> folders[] = {
        {FFonts.get(), FontsPath()}, {FResource.get(), ResourcePath()}, {FRoot.get(), FRootPath}};
    for (const auto& [folder, path] : folders) {
        if (!folder)
            continue;
        if (const Status flushed = folder->Flush(); !flushed.Ok())
            return Failed(CardError::Step::Flush, path, flushed, holds);
    }
    // A flush on a file system the system has turned read-only succeeds, writing nothing.
    if (const Status writes = TakesWrites(); !writes.Ok())
        return Failed(CardError::Step::StoppedWrites, FRootPath, writes, holds);
    return std::nullopt;
}

// The folder is let go first, as Windows removes no folder that is held open; one that stays (it
// holds more than ours) is held again, for the flush that follows.
void Card::RemoveOurFolder(Folder& parent, const QString& name, std::unique_ptr<Folder>& held)
{
    held.reset();
    if (!parent.RemoveFolder(name).Ok()) {
        Status status;
        held = parent.OpenFolder(name, status);
    }
}

void Card::UndoFreshFolders()
{
    if (FMadeFonts && FResource)
        RemoveOurFolder(*FResource, kFonts, FFonts);
    if (FMadeResource)
        RemoveOurFolder(*FRoot, kResource, FResource);
    // On the card before the error shows, so that a card pulled at the box is as it was found;
    // what the flush says belongs to the error the user is told already.
    (void)FRoot->FlushFileSystem();
    (void)FRoot->Flush();
}

Card::Removal Card::RemoveFontSet()
{
    Removal removal;
    if (!OpenOurFolders())
        return removal;
    for (const QString& name : kRemoveOrder) {
        if (FFonts->KindOf(name) == EntryKind::Missing)
            continue;
        // A folder under a font's name is not ours: DeleteFile leaves it, and the system says why.
        const Status deleted = FFonts->DeleteFile(name);
        if (deleted.Ok()) {
            removal.gone.append(name);
        } else {
            removal.left.append(name);
            removal.refused.append(
                Failed(CardError::Step::RemoveFile, FontPath(name), deleted, CardError::Holds::Unsaid));
        }
    }
    removal.fontLeft = !removal.left.isEmpty();
    // Only the four fonts are ours; a folder that still holds anything else stays. One left empty
    // must go, or the next Install would ask about fonts that are not there.
    FFonts.reset();
    Status fontsRemoved = FResource->RemoveFolder(kFonts);
    if (!fontsRemoved.Ok()) {
        Status status;
        FFonts = FResource->OpenFolder(kFonts, status);
        if (FFonts && !FFonts->Names().isEmpty())
            fontsRemoved = {};  // it holds what is not ours
    }
    RemoveOurFolder(*FRoot, kResource, FResource);
    removal.error = Flush();
    if (!removal.error && !fontsRemoved.Ok())
        removal.error = Failed(CardError::Step::RemoveFile, FontsPath(), fontsRemoved, CardError::Holds::Unsaid);
    return removal;
}

}  // namespace navak
