#pragma once
// The card work's own thread. The window hands it one step at a time and gets the step's result
// back on its own thread, through its event queue, so the window keeps painting however slowly
// the card answers. Only the window's thread touches widgets, boxes and timers.

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace navak {

class CardWorker {
public:
    // `Home` is where results are handed back: the window, whose thread runs its event loop.
    explicit CardWorker(QObject* Home);
    CardWorker(const CardWorker&) = delete;
    CardWorker& operator=(const CardWorker&) = delete;
    // Waits for a step under way: a set is never left half-written because the window went.
    ~CardWorker();

    // A step is under way; its result has not been handed back yet.
    bool Busy() const { return FBusy; }

    template <typename Result> void Run(std::function<Result()> Work, std::function<void(Result)> Then)
    {
        FBusy = true;
        // Shared, so that the functors queued on both threads can be copied.
        auto result = std::make_shared<Result>();
        QMetaObject::invokeMethod(
            &FOnThread,
            [this, result, Work = std::move(Work), Then = std::move(Then)] {
                *result = Work();
                QMetaObject::invokeMethod(
                    FHome,
                    [this, result, Then] {
                        FBusy = false;
                        Then(std::move(*result));
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

private:
    QObject* FHome;
    QThread FThread;
    QObject FOnThread;  // lives on FThread: what is queued to it runs there
    bool FBusy = false;
};

}  // namespace navak
