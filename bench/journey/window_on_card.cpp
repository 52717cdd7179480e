// One install through the real window onto the card at CARD_ROOT/, with the window's paints timed:
// the longest gap between two paints from the click until the progress run starts, the longest
// time the window's thread did not get round to its event queue, and how long the card work took.
// The same source builds against an older tree (run.sh), so only the window's own API is used.
//
//   window_on_card [--font N] CARD_ROOT/
// prints: paints=<n> longest_paint_gap_ms=<ms> longest_stall_ms=<ms> work_ms=<ms> boxes=<n>

#include "app/form1.h"
#include "installer/payload.h"
#include "platform/posix_file_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

class OneCard : public navak::DriveList {
public:
    explicit OneCard(const QString& root)
        : FDrive {root, navak::PosixFileSystem::DeviceOf(root).value_or(0)}
    { }
    QList<navak::Drive> RemovableDrives() override { return {FDrive}; }

private:
    navak::Drive FDrive;
};

// Says Yes to everything and counts the boxes, which a run that went right does not show.
class Yes : public navak::Dialogs {
public:
    int shown = 0;
    void ShowMessage(const QString& text) override { Note(text); }
    bool Confirm(const QString&) override { return true; }
    void ShowError(const QString& text) override { Note(text); }

private:
    void Note(const QString& text)
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

class NoShell : public navak::Shell {
public:
    bool Open(const QUrl&) override { return false; }
};

class Clock : public navak::Clock {
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

// The moments the window painted.
class PaintLog : public QObject {
public:
    QList<qint64> at;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            at.append(clock.elapsed());
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || !arguments.last().endsWith(u'/')) {
        std::fprintf(stderr, "usage: window_on_card [--font N] CARD_ROOT/\n");
        return 2;
    }
    const int font = arguments.contains(QStringLiteral("--font"))
        ? arguments.value(arguments.indexOf(QStringLiteral("--font")) + 1).toInt()
        : 5;
    navak::RegisterPayloadFonts();
    navak::PosixFileSystem files;
    OneCard drives(arguments.last());
    Yes dialogs;
    NoShell shell;
    Clock clock;
    TForm1 form({files, drives, dialogs, shell, clock});
    Form1 = &form;
    form.show();

    PaintLog paints;
    paints.clock.start();
    application.installEventFilter(&paints);
    qint64 clicked = -1, done = -1, lastTick = 0, stall = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = paints.clock.elapsed();
        if (clicked >= 0)
            stall = std::max(stall, now - lastTick);
        lastTick = now;
        if (clicked >= 0 && done < 0 && (form.Timer1->isActive() || dialogs.shown > 0)) {
            done = now;
            application.quit();
        }
    });
    probe.start();
    // Once the window has settled on the screen, as a user's click would come.
    QTimer::singleShot(1500, &form, [&] {
        form.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(font))->click();
        form.ComboBox1DropDown();
        form.ComboBox1->setCurrentIndex(0);
        clicked = paints.clock.elapsed();
        lastTick = clicked;
        form.SpeedButton1->click();
    });
    QTimer::singleShot(600000, &application, &QApplication::quit);
    application.exec();

    qint64 gap = 0, previous = clicked;
    int count = 0;
    for (const qint64 at : paints.at) {
        if (at < clicked || at > done)
            continue;
        gap = std::max(gap, at - previous);
        previous = at;
        ++count;
    }
    gap = std::max(gap, done - previous);
    std::printf("paints=%d longest_paint_gap_ms=%lld longest_stall_ms=%lld work_ms=%lld boxes=%d\n", count,
                static_cast<long long>(gap), static_cast<long long>(stall), static_cast<long long>(done - clicked),
                dialogs.shown);
    return done >= 0 && dialogs.shown == 0 ? 0 : 1;
}
