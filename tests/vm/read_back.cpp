// The guest's half of the read-back test: a card that returns other bytes than were written, as a
// card that claims more room than it has does. The card at NAVAK_CARD_ROOT sits behind
// device-mapper's NAVAK_CARD_MAPPER (card_vm.sh --device-mapper); for the writes and read-backs of
// the new fonts, its table is swapped for dm-flakey's, which reports every write done and stores
// none, and put back at the first other call. (Its corruption of what is read does not work in
// this kernel: the read's data is gone from its record by the time it would be corrupted.)
//
//   card_read_back
//
// The card first gets an older set (font 1), then font 4 goes over it as a re-install does. The
// written pages are in the page cache when the read-back starts, so only a read that reaches the
// card finds that they are not on it: the work must fail at the read-back, and the card keep the
// older set, with nothing of the new one beside it.

#include "installer/card.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/fakes.h"
#include "tests/vm/guest_card.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace navak;
using guest::Fail;
using guest::OpenCard;

namespace {

QByteArray Font(int number)
{
    const std::optional<std::span<const std::byte>> payload =
        FindPayload(QStringLiteral("FIL"), FontResourceName(number));
    if (!payload)
        Fail("no such payload");
    return QByteArray(reinterpret_cast<const char*>(payload->data()), qsizetype(payload->size()));
}

std::span<const std::byte> Bytes(const QByteArray& bytes)
{
    return std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
}

QString Dmsetup(const QStringList& arguments)
{
    QProcess dmsetup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DM_DISABLE_UDEV"), QStringLiteral("1"));  // no udev in the guest
    dmsetup.setProcessEnvironment(environment);
    dmsetup.start(QStringLiteral("/usr/sbin/dmsetup"), arguments);
    if (!dmsetup.waitForFinished(30000) || dmsetup.exitStatus() != QProcess::NormalExit || dmsetup.exitCode() != 0)
        Fail(QStringLiteral("dmsetup %1 failed: %2")
                 .arg(arguments.join(u' '), QString::fromLocal8Bit(dmsetup.readAllStandardError())));
    return QString::fromLocal8Bit(dmsetup.readAllStandardOutput()).trimmed();
}

// The card's table, swapped: reload, then resume, which suspends the device (the file system
// frozen and flushed) and takes the new table. Cached pages stay cached.
void UseTable(const QString& mapper, const QString& table)
{
    Dmsetup({QStringLiteral("reload"), mapper, QStringLiteral("--table"), table});
    Dmsetup({QStringLiteral("resume"), mapper});
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString root = qEnvironmentVariable("NAVAK_CARD_ROOT");
    const QString mapper = qEnvironmentVariable("NAVAK_CARD_MAPPER");
    if (root.isEmpty() || mapper.isEmpty())
        Fail("usage: NAVAK_CARD_ROOT=... NAVAK_CARD_MAPPER=... card_read_back");

    const QByteArray older = Font(1), newer = Font(4);
    PosixFileSystem plain;
    {
        const std::unique_ptr<Card> card = OpenCard(plain, root);
        if (!card->CreateResourceDir() || card->CreateFontsDir() || card->WriteFontSet(Bytes(older)) || card->Flush())
            Fail("the older set could not be installed");
    }
    ::sync();

    // "0 <sectors> linear <disk> 0" becomes the same disk with every write dropped: down all along
    // (up 0 s, down an hour).
    const QString linear = Dmsetup({QStringLiteral("table"), mapper});
    const QStringList words = linear.split(u' ');
    if (words.size() != 5 || words[2] != u"linear")
        Fail("not the linear table card_vm.sh makes: " + linear);
    const QString flakey = QStringList {words[0], words[1], QStringLiteral("flakey"),
                                        words[3], words[4], QStringLiteral("0 3600 1 drop_writes")}
                               .join(u' ');

    RecordingFileSystem files;
    bool dropping = false, done = false;
    int readBacks = 0;
    files.fail = [&](const QString& call) -> std::optional<Status> {
        const bool write = call.startsWith(u"CreateFile "), readBack = call.startsWith(u"VerifyFile ");
        readBacks += readBack;
        if (write && !dropping && !done) {
            UseTable(mapper, flakey);
            dropping = true;
        } else if (!write && !readBack && dropping) {
            UseTable(mapper, linear);
            dropping = false;
            done = true;
        }
        return std::nullopt;
    };
    const std::unique_ptr<Card> card = OpenCard(files, root);
    if (!card->FontsDirExists())
        Fail("the older set is not there");
    std::optional<CardError> error = card->WriteFontSet(Bytes(newer));
    if (!error)
        error = card->Flush();
    if (dropping)
        UseTable(mapper, linear);
    if (readBacks == 0)
        Fail("nothing was read back");
    if (!error)
        Fail(QStringLiteral("the card kept none of the new fonts, and the re-install succeeded (%1 read-backs)")
                 .arg(readBacks));
    if (error->step != CardError::Step::VerifyFile)
        Fail("the re-install failed, but not at the read-back: " + DescribeError(*error));

    // What the card holds now, read from the card itself.
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly) || drop.write("3") != 1)
        Fail("the caches cannot be dropped");
    drop.close();
    const QDir fonts(root + QStringLiteral("/resource/fonts"));
    QStringList expected(kInstallOrder.begin(), kInstallOrder.end());
    expected.sort();
    const QStringList held = fonts.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (held != expected)
        Fail("the fonts folder holds " + held.join(QStringLiteral(", ")));
    for (const QString& name : kInstallOrder) {
        QFile font(fonts.filePath(name));
        if (!font.open(QIODevice::ReadOnly) || font.readAll() != older)
            Fail(name + " no longer holds the older font");
    }
    std::printf("card_read_back: %s\n", qPrintable(DescribeError(*error)));
    return 0;
}
