#pragma once
// Real cards for tests that run as root: a small file system image, loop-mounted inside a mount
// namespace of the test's own so that nothing of it is seen outside and all of it vanishes with
// the process. A test executable passes "--on-card <function>" to a copy of itself run under
// `unshare --mount`, and that copy runs the one function of its card test class.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

namespace cardtest {

inline constexpr qint64 kCardSize = 1024 * 1024;

inline QString Tool(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return found;
}

struct Run {
    bool ok;
    QString output;
};

inline Run RunTool(const QString& name, const QStringList& arguments)
{
    const QString program = Tool(name);
    if (program.isEmpty())
        return {false, name + " is not installed"};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return {false, name + " did not run: " + process.errorString()};
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// A file system image loop-mounted on a folder named `mountName`.
class Card {
public:
    explicit Card(const QString& mountName = QStringLiteral("card"))
        : FMountPoint(FDir.filePath(mountName))
    {
        QDir(FDir.path()).mkdir(mountName);
    }
    ~Card()
    {
        if (FMounted)
            RunTool("umount", {FMountPoint});
    }
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    // Each returns what went wrong, or nothing.
    QString Mount(const QString& type)
    {
        FType = type;
        QFile image(Image());
        if (!image.open(QIODevice::WriteOnly) || !image.resize(kCardSize))
            return QStringLiteral("cannot make the card image");
        image.close();
        const Run made = type == "vfat" ? RunTool("mkfs.vfat", {"-n", "CARD", Image()})
                                        : RunTool("mkfs." + type, {"-q", "-F", "-m", "0", Image()});
        return made.ok ? Attach() : made.output;
    }

    // A card is vfat; where the kernel cannot mount that, ext2 shows the same faults.
    QString MountAny()
    {
        const QString vfat = Mount("vfat");
        if (vfat.isEmpty())
            return {};
        const QString ext2 = Mount("ext2");
        return ext2.isEmpty() ? QString() : "vfat: " + vfat + "; ext2: " + ext2;
    }

    // Takes the card out and puts it back, so that what is read afterwards comes from the medium.
    QString Reinsert()
    {
        const Run off = RunTool("umount", {FMountPoint});
        FMounted = !off.ok;
        return off.ok ? Attach() : off.output;
    }

    QString WriteProtect()
    {
        const Run remount = RunTool("mount", {"-o", "remount,ro", FMountPoint});
        return remount.ok ? QString() : remount.output;
    }

    QString Root() const { return FMountPoint; }
    QString Path(const QString& name) const { return FMountPoint + u'/' + name; }
    QString Type() const { return FType; }

private:
    QString Image() const { return FDir.filePath("card.img"); }

    QString Attach()
    {
        const Run mounted = RunTool("mount", {"-o", "loop", "-t", FType, Image(), FMountPoint});
        FMounted = mounted.ok;
        return mounted.ok ? QString() : mounted.output;
    }

    QTemporaryDir FDir;
    QString FMountPoint;
    QString FType;
    bool FMounted = false;
};

struct ChildOutcome {
    enum { Passed, Skipped, Failed } result;
    QString message;
};

// Runs `function` of the card test class in a copy of this executable in a new mount namespace.
inline ChildOutcome RunOnCardInChild(const QString& function)
{
    if (::geteuid() != 0)
        return {ChildOutcome::Skipped, "needs root: card images are loop-mounted in a private mount namespace"};
    if (!QFile::exists("/dev/loop-control"))
        return {ChildOutcome::Skipped, "no loop devices on this machine (/dev/loop-control is missing)"};
    for (const char* tool : {"unshare", "mount", "umount"})
        if (Tool(tool).isEmpty())
            return {ChildOutcome::Skipped, QString("%1 (util-linux) is not installed").arg(tool)};
    const Run probe = RunTool("unshare", {"--mount", "--propagation", "private", "true"});
    if (!probe.ok)
        return {ChildOutcome::Skipped, "cannot make a private mount namespace here: " + probe.output};

    const Run child = RunTool(
        "unshare",
        {"--mount", "--propagation", "private", QCoreApplication::applicationFilePath(), "--on-card", function});
    if (!child.ok)
        return {ChildOutcome::Failed, child.output};
    for (const QString& line : child.output.split(u'\n'))
        if (line.startsWith("SKIP"))
            return {ChildOutcome::Skipped, line.section(u')', 1, -1).trimmed()};
    const QStringList lines = child.output.split(u'\n');
    const bool passed = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        return line.startsWith("PASS") && line.trimmed().endsWith("::" + function + "()");
    });
    if (!passed)
        return {ChildOutcome::Failed, "the card test did not run:\n" + child.output};
    return {ChildOutcome::Passed, {}};
}

// Runs the card tests when started as the child, the ordinary tests otherwise.
template <typename Tests, typename CardTests> int Main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--on-card") == 0) {
        CardTests tests;
        return QTest::qExec(&tests, argc - 1, argv + 1);
    }
    Tests tests;
    return QTest::qExec(&tests, argc, argv);
}

}  // namespace cardtest

#define NAVAK_ON_CARD(function)                                                                                        \
    do {                                                                                                               \
        const cardtest::ChildOutcome FOutcome = cardtest::RunOnCardInChild(function);                                  \
        if (FOutcome.result == cardtest::ChildOutcome::Skipped)                                                        \
            QSKIP(qPrintable(FOutcome.message));                                                                       \
        QVERIFY2(FOutcome.result == cardtest::ChildOutcome::Passed, qPrintable(FOutcome.message));                     \
    } while (false)
