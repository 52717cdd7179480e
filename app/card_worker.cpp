#include "app/card_worker.h"

namespace navak {

CardWorker::CardWorker(QObject* Home)
    : FHome(Home)
{
    FThread.setObjectName(QStringLiteral("card"));
    FOnThread.moveToThread(&FThread);
    FThread.start();
}

CardWorker::~CardWorker()
{
    // A step already queued runs to its end before the thread's loop sees the request to stop;
    // its result, queued to a window that is going, is dropped with the window.
    QThread* home = FHome->thread();
    QMetaObject::invokeMethod(
        &FOnThread,
        [this, home] {
            FOnThread.moveToThread(home);
            FThread.quit();
        },
        Qt::QueuedConnection);
    FThread.wait();
}

}  // namespace navak
