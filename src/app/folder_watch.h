#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

// Says when the files of one folder changed, through the system's change notification: nothing
// runs while the folder stays as it is. Changes in a burst (a sync tool adding a thousand files)
// are told once, after a short quiet time; a stream that never pauses is still told at least
// once in a while.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    // How long the folder must stay quiet, and how long a burst may hold the news at most.
    static constexpr int QuietMilliseconds = 150;
    static constexpr int LongestWaitMilliseconds = 600;

    explicit FolderWatch(QObject* parent = nullptr);

    // Watches folderWithSlash from now on (nothing for an empty one); the same folder again
    // changes nothing. A change of the old folder not yet told is dropped.
    void watch(const QString& folderWithSlash);
    QString folder() const { return folder_; }

signals:
    // Files were added, removed or renamed in the folder (or their facts changed).
    void folderChanged();

private:
    void noteChange();
    void tell();
    void arm();

    QFileSystemWatcher* watcher_;
    QString folder_;
    QTimer quiet_;
    // Since the first change not yet told.
    QElapsedTimer waiting_;
};
