#include "bench/installer/install_steps.h"

#include "installer/operation.h"
#include "installer/payload.h"
#include "platform/posix_file_system.h"

namespace navak::bench {

namespace {

// The card as the program opens it, but with the read-back left out, to weigh what that costs.
class WithoutReadBack : public PosixFileSystem {
    // Passes calls on to the real folder it owns, apart from VerifyFile. A new method on
    // navak::Folder needs forwarding here too, or the two kinds of run stop being comparable.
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
            // Subfolders are wrapped as well; otherwise files in a folder opened from here would
            // be read back after all. A null result stays null, with the status the inner call
            // set.
            auto inner = FInner->OpenFolder(name, status);
            return inner ? std::make_unique<Folder>(std::move(inner)) : nullptr;
        }
        Status RemoveFolder(const QString& name) override { return FInner->RemoveFolder(name); }
        Status DeleteFile(const QString& name) override { return FInner->DeleteFile(name); }
        Status CreateFile(const QString& name, std::span<const std::byte> data) override
        {
            return FInner->CreateFile(name, data);
        }
        // Answers with a default Status and does not call the inner folder, so nothing is read.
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
        // The wrapping starts at the root, and OpenFolder carries it down from there.
        auto root = PosixFileSystem::OpenDriveRoot(drive, status);
        return root ? std::make_unique<Folder>(std::move(root)) : nullptr;
    }
};

// The drive list as the program sees it when the card is the one removable drive there.
class OneCard : public DriveList {
public:
    explicit OneCard(const QString& root)
        : FDrive {root, PosixFileSystem::DeviceOf(root).value_or(0)}
    { }
    QList<Drive> RemovableDrives() override { return {FDrive}; }

private:
    Drive FDrive;
};

}  // namespace

QString InstallOnto(const QString& driveRoot, int fontNumber, bool readBack)
{
    PosixFileSystem verified;
    WithoutReadBack unverified;
    FileSystem& files = readBack ? static_cast<FileSystem&>(verified) : unverified;
    OneCard drives(driveRoot);
    CardSession session(files, drives);
    // The window's own operation, step by step, without its boxes.
    CardOperation operation(session);
    const auto payload = FindFont(fontNumber);
    if (!payload)
        return QStringLiteral("font %1 not found").arg(fontNumber);
    const InstallLook look = operation.LookBeforeInstall(driveRoot, payload);
    QString refused;
    switch (look.next()) {
    case InstallLook::Next::MountRefused:
        refused = QStringLiteral("%1 could not be mounted: %2").arg(driveRoot, look.mounting.Reason());
        break;
    case InstallLook::Next::NoRoom:
        refused = QStringLiteral("no room on %1").arg(driveRoot);
        break;
    case InstallLook::Next::AskToReinstall:
        refused = QStringLiteral("the fonts are already on %1").arg(driveRoot);
        break;
    case InstallLook::Next::CannotInstall:
        refused = QStringLiteral("cannot open %1 as a card, or create its resource folder").arg(driveRoot);
        break;
    case InstallLook::Next::WriteFresh: {
        const Outcome outcome = operation.InstallFresh(*payload);
        return outcome.error ? DescribeError(*outcome.error) : QString();
    }
    }
    (void)operation.Release();  // nothing of ours was left open on the card
    return refused;
}

void RemoveInstall(const QString& driveRoot)
{
    OneCard drives(driveRoot);
    PosixFileSystem files;
    CardSession session(files, drives);
    CardOperation operation(session);
    if (operation.LookBeforeRemove(driveRoot).present)
        (void)operation.Remove();  // a bench card that keeps anything shows in the next install
}

}  // namespace navak::bench
