#include "installer/card.h"

#include "installer/card_layout.h"

#include <algorithm>
#include <cerrno>

namespace navak {

namespace {

const QString kResource = QStringLiteral("resource");
const QString kFonts = QStringLiteral("fonts");

QString DescribeStep(const CardError& error)
{
    switch (error.step) {
    case CardError::Step::CreateFolder:
        return QStringLiteral("Cannot create folder \"%1\". %2").arg(error.path, error.reason);
    case CardError::Step::WriteFile:
        return QStringLiteral("Cannot create file \"%1\". %2").arg(error.path, error.reason);
    case CardError::Step::VerifyFile:
        return QStringLiteral("Cannot verify file \"%1\". The card returned different bytes than were written. %2")
            .arg(error.path, error.reason);
    case CardError::Step::ReplaceFile:
        return QStringLiteral("Cannot replace file \"%1\". %2").arg(error.path, error.reason);
    case CardError::Step::Flush:
        return QStringLiteral("Cannot write \"%1\" through to the card. %2").arg(error.path, error.reason);
    }
    return error.reason;
}

}  // namespace

QString DescribeError(const CardError& error)
{
    if (error.newFontIn.isEmpty())
        return DescribeStep(error);
    return DescribeStep(error)
        + QStringLiteral("\n\nThe card now holds a mixed set. Holding the new font: %1. The other names still hold "
                         "the old font.")
              .arg(error.newFontIn.join(QStringLiteral(", ")));
}

Card::Card(std::unique_ptr<Folder> root, QString rootPath)
    : FRoot(std::move(root))
    , FRootPath(std::move(rootPath))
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
        return CardError {CardError::Step::CreateFolder, FontsPath(), status.Reason()};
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

std::optional<CardError> Card::WriteFontSet(std::span<const std::byte> payload)
{
    if (!OpenOurFolders())
        return CardError {CardError::Step::WriteFile, FontsPath(), qt_error_string(ENOENT)};
    QStringList temporaries;
    for (const QString& name : kInstallOrder) {
        temporaries.append(TemporaryNameFor(name));
        if (const Status written = FFonts->CreateFile(temporaries.last(), payload); !written.Ok()) {
            DeleteAll(temporaries);
            return CardError {CardError::Step::WriteFile, FontPath(name), written.Reason()};
        }
    }
    for (qsizetype i = 0; i < temporaries.size(); ++i) {
        if (const Status read = FFonts->VerifyFile(temporaries[i], payload); !read.Ok()) {
            DeleteAll(temporaries);
            return CardError {CardError::Step::VerifyFile, FontPath(kInstallOrder[i]), read.Reason()};
        }
    }
    return PutInPlace(temporaries);
}

// The old set is first moved aside, so that a name that cannot be changed (a folder, a file the
// system will not let go) is found before any of the four holds the new font.
std::optional<CardError> Card::PutInPlace(const QStringList& temporaries)
{
    QStringList asideFrom, asideTo;
    const auto undoAside = [&] {
        for (qsizetype i = asideFrom.size() - 1; i >= 0; --i)
            (void)FFonts->Rename(asideTo[i], asideFrom[i]);
    };
    for (const QString& name : kInstallOrder) {
        const EntryKind kind = FFonts->KindOf(name);
        if (kind == EntryKind::Missing)
            continue;
        const QString aside = TemporaryNameFor(name);
        const Status moved =
            kind == EntryKind::Folder ? Status::Failure(EISDIR, qt_error_string(EISDIR)) : FFonts->Rename(name, aside);
        if (!moved.Ok()) {
            undoAside();
            DeleteAll(temporaries);
            return CardError {CardError::Step::ReplaceFile, FontPath(name), moved.Reason()};
        }
        asideFrom.append(name);
        asideTo.append(aside);
    }
    for (qsizetype i = 0; i < temporaries.size(); ++i) {
        if (const Status renamed = FFonts->Rename(temporaries[i], kInstallOrder[i]); !renamed.Ok()) {
            // Rare once the names are free; what was put in place goes, and the old set comes back.
            for (qsizetype j = 0; j < i; ++j)
                (void)FFonts->DeleteFile(kInstallOrder[j]);
            undoAside();
            DeleteAll(temporaries);
            return CardError {CardError::Step::ReplaceFile, FontPath(kInstallOrder[i]), renamed.Reason()};
        }
    }
    DeleteAll(asideTo);
    return std::nullopt;
}

std::optional<CardError> Card::Flush()
{
    if (const Status flushed = FRoot->FlushFileSystem(); !flushed.Ok())
        return CardError {CardError::Step::Flush, FRootPath, flushed.Reason()};
    const std::pair<Folder*, QString> folders[] = {
        {FFonts.get(), FontsPath()}, {FResource.get(), ResourcePath()}, {FRoot.get(), FRootPath}};
    for (const auto& [folder, path] : folders) {
        if (!folder)
            continue;
        if (const Status flushed = folder->Flush(); !flushed.Ok())
            return CardError {CardError::Step::Flush, path, flushed.Reason()};
    }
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
    (void)FRoot->Flush();  // the card was left as it was found; nothing new to report
}

Card::Removal Card::RemoveFontSet()
{
    Removal removal;
    if (!OpenOurFolders())
        return removal;
    for (const QString& name : kRemoveOrder)
        (void)FFonts->DeleteFile(name);  // a name that stays is looked at below
    removal.fontLeft = std::any_of(kRemoveOrder.begin(), kRemoveOrder.end(),
                                   [&](const QString& name) { return FFonts->KindOf(name) != EntryKind::Missing; });
    // Only the four fonts are ours; a folder that still holds anything else stays.
    RemoveOurFolder(*FResource, kFonts, FFonts);
    RemoveOurFolder(*FRoot, kResource, FResource);
    removal.error = Flush();
    return removal;
}

}  // namespace navak
