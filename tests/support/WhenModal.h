#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Runs action on the modal window of type W as soon as it is shown (and ready says it is
// ready, when given); the returned timer must outlive the command that opens the window.
template <typename W>
std::unique_ptr<QTimer> whenModal(std::function<void(W *)> action, std::function<bool(W *)> ready = {})
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer *raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [raw, action = std::move(action), ready = std::move(ready)] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()); w && (!ready || ready(w))) {
            raw->stop();
            action(w);
        }
    });
    timer->start();
    return timer;
}
