#pragma once
// The real window on fake platform services, with a temporary folder as the memory card.

#include "app/form1.h"
#include "installer/payload.h"
#include "tests/fakes.h"

#include <QTemporaryDir>
#include <QtTest>

// Any warning fails the test (a handler name that binds to nothing, say), except the offscreen
// platform's notes that it cannot shape or size a window as a real screen would. Call from init().
inline void FailOnWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
}

// A real card where one is mounted for the test (a slow FAT card in a virtual machine), else a
// temporary folder.
inline QString CardFolderTemplate()
{
    const QString card = qEnvironmentVariable("NAVAK_CARD_ROOT");
    return card.isEmpty() ? QDir::tempPath() + QStringLiteral("/card-XXXXXX") : card + QStringLiteral("/card-XXXXXX");
}

// `Boxes` is the fake that records and answers them, or the program's own, which wait for a user.
// The bytes of font choice `number` as the program carries it, found as the resource type and
// name the phone's fonts are stored under.
inline QByteArray Payload(int number)
{
    const auto bytes = navak::FindPayload(QStringLiteral("FIL"), navak::FontResourceName(number));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())) : QByteArray();
}

template <typename Boxes> struct BasicTestWindow {
    navak::RecordingFileSystem files;
    navak::FakeDriveList drives;
    Boxes dialogs;
    navak::FakeShell shell;
    navak::FakeClock clock {{QDateTime(QDate(2005, 3, 20), QTime(12, 0))}};
    QTemporaryDir card {CardFolderTemplate()};
    TForm1 form {{files, drives, dialogs, shell, clock}};

    BasicTestWindow()
    {
        OperationKind = 0;
        drives.drives = {navak::FakeDriveList::FolderAsDrive(card.path())};
    }

    // As the drive list offers it, in the system's own spelling.
    QString Root() const { return QDir::toNativeSeparators(card.path()) + QDir::separator(); }
    QString ResourceDir() const { return card.filePath(QStringLiteral("resource")); }
    QString FontsDir() const { return card.filePath(QStringLiteral("resource/fonts")); }

    // What a user does: open the list and pick the first drive.
    void PickCard()
    {
        form.ComboBox1DropDown();
        form.ComboBox1->setCurrentIndex(0);
    }

    // Until the operation under way has handed over to its progress run, or ended without one;
    // no later than that, so that the run has not yet moved.
    void Settle()
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!form.Working())
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        poll.start();
        loop.exec();
        QVERIFY2(!form.Working(), "the operation did not end");
    }

    bool Idle() const
    {
        return form.SpeedButton1->isEnabled() && form.SpeedButton2->isEnabled() && form.Label2->isHidden()
            && form.Animate1->isHidden() && !form.Animate1->Active() && !form.Timer1->isActive()
            && !form.Timer2->isActive();
    }
};

using TestWindow = BasicTestWindow<navak::FakeDialogs>;
