/*
 * Runs the work on one thread per number and gathers the texts of thrown errors under a lock, in
 * the order they occur.
 */
#include "Workstations.h"

#include "shell/ErrorText.h"

#include <QMutex>
#include <QThread>

#include <memory>
#include <vector>

namespace tavrin::test {

QStringList RunAtOnce(int count, const std::function<void(int number)> &work)
{
    QStringList errors;
    QMutex errorsLock;
    std::vector<std::unique_ptr<QThread>> threads;
    // The number is copied, since the loop moves on before the thread runs.
    for (int number = 1; number <= count; ++number)
        threads.emplace_back(QThread::create([&, number] {
            try {
                work(number);
            } catch (const std::exception &error) {
                const QMutexLocker locker(&errorsLock);
                errors.append(shell::ErrorText(error));
            }
        }));
    for (auto &thread : threads)
        thread->start();
    // The threads hold references to the locals here, so all must end before the return.
    for (auto &thread : threads)
        thread->wait();
    return errors;
}

} // namespace tavrin::test
