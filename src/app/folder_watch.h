#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// Says when files came into one folder, left it or were renamed in it, through the system's
// change notification (inotify): nothing runs while the folder stays as it is. Only the folder's
// own events are asked for, not those of its files' contents or facts: asking for those makes
// the system mark every entry of the folder it holds in memory, which with 100,000 cards costs as
// much as reading the folder. Changes in a burst (a sync tool adding a thousand files)
// are told once, after a short quiet time; a stream that never pauses is still told at least
// once in a while.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    // How long the folder must stay quiet, and how long a burst may hold the news at most.
    static constexpr int QuietMilliseconds = 150;
    static constexpr int LongestWaitMilliseconds = 600;

    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches folderWithSlash from now on (nothing for an empty one); the same folder again
    // changes nothing. A change of the old folder not yet told is dropped.
    void watch(const QString& folderWithSlash);
    QString folder() const { return folder_; }

signals:
    // Files were added, removed or renamed in the folder, or the folder itself went.
    void folderChanged();

private:
    void readEvents();
    void noteChange();
    void tell();
    void arm();
    void disarm();

    // The system's notification handle, or -1 when it could not be had; the folder's watch in it,
    // or -1 while none (no folder, or the folder is gone).
    int handle_ = -1;
    int watched_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QString folder_;
    QTimer quiet_;
    // Since the first change not yet told.
    QElapsedTimer waiting_;
};
