#pragma once
// The few operating-system services the window needs, behind interfaces of our own so that the
// real program gets the Linux (or Windows) implementations and the tests get fakes.

#include "platform/file_system.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace navak {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The plain box: the text, no icon, one OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // Question icon, Yes and No; true only for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // What an unhandled file error shows: the path and the system's reason.
    virtual void ShowError(const QString& text) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool Open(const QUrl& url) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;  // local time
};

// What the window is given at construction.
struct Platform {
    FileSystem& files;
    DriveList& drives;
    Dialogs& dialogs;
    Shell& shell;
    Clock& clock;
};

}  // namespace navak
