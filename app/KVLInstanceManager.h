// The single-instance guard: lets the program run only once at a time. The first copy holds a lock
// file and listens on a local socket, both in the user's own runtime folder; a later copy finds the
// lock taken, tells the first copy that it started, optionally notifies it and asks it to bring its
// window to the front, hands over its command-line items and then ends. The first copy keeps the
// count of running copies.
//
// Another process is not trusted: the lock and the socket are reachable by the user alone (the
// folder must be the user's own and closed to others, the socket is the user's only, and a peer
// of another user is turned away), messages are size-bounded and read defensively, a later copy
// waits a few seconds at most, and the lock of a first copy that crashed does not block.
#pragma once

#include "app/KVLInstanceMessages.h"
#include "foundation/KVLBasic.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

namespace rs {

using TNewInstanceParamsProc = std::function<void(const TStrArray& params, bool batchProcess)>;
using TNewInstanceNotificationProc = std::function<void()>;

// 19 upper-case letters and digits after the id and kind letter of both names.
inline constexpr const char* kInstanceNameSuffix = "Q7RS4WX2KD9PM3TFV8N";

// "KVD" + the id's ASCII letters and digits upper-cased + "M" (the lock) or "F" (the socket) + the
// suffix.
[[nodiscard]] std::string InstanceMutexName(const std::string& progID);
[[nodiscard]] std::string InstanceSharedName(const std::string& progID);

// True when the folder exists as a real folder (no link), belongs to the current user and grants
// nothing to group or others.
[[nodiscard]] bool IsPrivateFolder(const std::string& folder);

class TInstanceManager : public QObject
{
public:
    // mainWindow is the window the first copy brings to the front; it may be absent.
    TInstanceManager(const std::string& progID, QWidget* mainWindow);
    ~TInstanceManager() override;
    TInstanceManager(const TInstanceManager&) = delete;
    TInstanceManager& operator=(const TInstanceManager&) = delete;

    TNewInstanceParamsProc OnNewInstanceParams;
    TNewInstanceNotificationProc OnNewInstanceNotification;
    // The first copy's process id, known in a later copy after the check; 0 before.
    [[nodiscard]] uint32_t HandleOfFirstInstance() const { return m_handleOfFirstInstance; }
    bool SetFirstInstanceToForeground = true;
    bool SendParamsToFistInstanceAutomatically = true;
    bool EnableNewInstanceNotifyProc = false;
    bool DisableNewInstanceNotifyProcForBatchVersion = true;

    // How long a later copy waits for the first one for a message; after one goes unanswered no
    // further message is sent.
    int32_t HandOverTimeoutMs = 3000;
    // This copy's command-line items (without the program path); the process's own by default.
    TStrArray Parameters;
    // Where the lock and the socket live: the user's runtime folder by default.
    std::string RuntimeFolder;

    [[nodiscard]] const std::string& MutexName() const { return m_mutexName; }
    [[nodiscard]] const std::string& SharedName() const { return m_sharedName; }
    [[nodiscard]] std::string LockPath() const;
    [[nodiscard]] std::string SocketPath() const;

    // The check: True when another copy runs (its lock is held, or the lock cannot be made). In a
    // later copy also the notification, the bring-to-front request and the hand-over. In the first
    // copy the lock is taken and the socket opened for the life of the guard. A runtime folder that
    // is not the user's own turns the guard off: False, and nothing is created.
    bool IsAnotherInstanceRunning();
    // The hand-over alone: True without items (nothing is sent), else True when the first copy
    // took them. False when it did not answer in time.
    bool SendParamsToFirstInstance();
    // Shows the window normally, raises and activates it; whether it is visible afterwards.
    static bool BringWindowToFront(QWidget* window);

    // The number of running copies as the first copy counts them; 0 in a later copy.
    [[nodiscard]] int32_t InstanceCount() const { return m_count; }
    [[nodiscard]] bool IsFirstInstance() const { return m_server != nullptr; }

private:
    struct TReply
    {
        uint8_t Status = 0;
        uint32_t ProcessId = 0;
        int32_t Count = 0;
    };
    [[nodiscard]] std::optional<TReply> Exchange(uint8_t type, const TStrArray& items);
    void AcceptConnections();
    void ReadFromPeer(QLocalSocket* peer);
    [[nodiscard]] TReply Handle(const std::optional<TInstanceMessage>& message);

    std::string m_mutexName;
    std::string m_sharedName;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    uint32_t m_handleOfFirstInstance = 0;
    int32_t m_count = 0;
    // A later copy that the first copy counted says goodbye as it ends.
    bool m_countedIn = false;
    // Set when the first copy did not answer in time.
    bool m_unresponsive = false;
};

} // namespace rs
