#pragma once
// The window's Install, clicked as a user does on the first listed drive with font 4 chosen, and
// waited for until the card work has ended (or two minutes have passed).

#include "app/form1.h"

#include <QEventLoop>
#include <QTimer>

namespace navak::vmcard {

// Whether the work ended in time.
inline bool InstallAndWait(TForm1& form)
{
    FontNumber = 4;
    form.ComboBox1DropDown();
    form.ComboBox1->setCurrentIndex(0);
    form.SpeedButton1Click();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!form.Working())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return !form.Working();
}

}  // namespace navak::vmcard
