#include "bench/installer/install_steps.h"

#include "installer/card.h"
#include "installer/payload.h"
#include "platform/posix_file_system.h"

namespace navak::bench {

namespace {

// The card as the program opens it, but with the read-back left out, to weigh what that costs.
class WithoutReadBack : public PosixFileSystem {
    class Folder : public navak::Folder {
    public:
        explicit Folder(std::unique_ptr<navak::Folder> inner)
            : FInner(std::move(inner))
        { }
        EntryKind KindOf(const QString& name) override { return FInner->KindOf(name); }
        QStringList Names() override { return FInner->Names(); }
        Status MakeFolder(const QString& name) override { return FInner->MakeFolder(name); }
        std::unique_ptr<navak::Folder> OpenFolder(const QString& name, Status& status) override
        {
            auto inner = FInner->OpenFolder(name, status);
            return inner ? std::make_unique<Folder>(std::move(inner)) : nullptr;
        }
        Status RemoveFolder(const QString& name) override { return FInner->RemoveFolder(name); }
        Status DeleteFile(const QString& name) override { return FInner->DeleteFile(name); }
        Status CreateFile(const QString& name, std::span<const std::byte> data) override
        {
            return FInner->CreateFile(name, data);
        }
        Status VerifyFile(const QString&, std::span<const std::byte>) override { return {}; }
        Status Rename(const QString& from, const QString& to) override { return FInner->Rename(from, to); }
        Status SetAttributes(std::uint32_t attributes) override { return FInner->SetAttributes(attributes); }
        Status Flush() override { return FInner->Flush(); }
        Status FlushFileSystem() override { return FInner->FlushFileSystem(); }
        std::optional<Space> FreeSpace() override { return FInner->FreeSpace(); }
        std::uint64_t SpaceTakenBy(const QString& name) override { return FInner->SpaceTakenBy(name); }

    private:
        std::unique_ptr<navak::Folder> FInner;
    };

public:
    std::unique_ptr<navak::Folder> OpenDriveRoot(const Drive& drive, Status& status) override
    {
        auto root = PosixFileSystem::OpenDriveRoot(drive, status);
        return root ? std::make_unique<Folder>(std::move(root)) : nullptr;
    }
};

std::unique_ptr<Card> OpenCard(FileSystem& files, const QString& root)
{
    return Card::Open(files, {{root, PosixFileSystem::DeviceOf(root).value_or(0)}}, root);
}

}  // namespace

QString InstallOnto(const QString& DriveRoot, int FontNumber, bool ReadBack)
{
    PosixFileSystem verified;
    WithoutReadBack unverified;
    FileSystem& files = ReadBack ? static_cast<FileSystem&>(verified) : unverified;
    // The card calls a fresh install makes, in the window's order.
    const std::unique_ptr<Card> card = OpenCard(files, DriveRoot);
    if (!card)
        return QStringLiteral("cannot open %1 as a card").arg(DriveRoot);
    card->ClearLeftovers();
    if (card->FontsDirExists())
        return QStringLiteral("the fonts are already on %1").arg(DriveRoot);
    const auto payload = FindFont(FontNumber);
    if (!payload)
        return QStringLiteral("font %1 not found").arg(FontNumber);
    if (const auto room = card->RoomToInstall(payload->size()); room && !room->Fits())
        return QStringLiteral("no room on %1").arg(DriveRoot);
    if (!card->CreateResourceDir())
        return QStringLiteral("cannot create the resource folder on %1").arg(DriveRoot);
    std::optional<CardError> error = card->CreateFontsDir();
    if (!error) {
        card->MarkResourceDir();  // refused off FAT, as on any card here; its cost stays in the figure
        error = card->WriteFontSet(*payload);
    }
    if (!error)
        error = card->Flush();
    return error ? DescribeError(*error) : QString();
}

void RemoveInstall(const QString& DriveRoot)
{
    PosixFileSystem files;
    if (const std::unique_ptr<Card> card = OpenCard(files, DriveRoot))
        (void)card->RemoveFontSet();  // a bench card that keeps anything shows in the next install
}

}  // namespace navak::bench
