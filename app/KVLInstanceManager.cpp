// The single-instance guard on a lock file and a local socket in the user's runtime folder.
#include "app/KVLInstanceManager.h"

#include "app/KVLBatchParams.h"
#include "platform/ProgramInfo.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {

namespace {

    // Status, process id and count: every answer has this size.
    constexpr qint64 kReplySize = 9;
    // A later copy that finds the lock before the first copy listens tries again this often.
    constexpr int kConnectRetryMs = 50;

    std::string InstanceName(const std::string& progID, char kind)
    {
        return "KVD" + FilterAlphaNum(progID, true, true, true, true) + kind + kInstanceNameSuffix;
    }

    QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    void AppendUInt32(QByteArray& out, uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((value >> shift) & 0xFF));
    }

    uint32_t ReadUInt32(const QByteArray& bytes, qsizetype pos)
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[pos + i]);
        return value;
    }

    // Whether the process at the other end of the connection runs as the current user.
    bool PeerIsSameUser(const QLocalSocket& peer)
    {
        const qintptr descriptor = peer.socketDescriptor();
        if (descriptor < 0)
            return false;
        struct ucred credentials
        {
        };
        socklen_t length = sizeof(credentials);
        if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
            return false;
        return credentials.uid == ::geteuid();
    }

    std::string DefaultRuntimeFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    }

} // namespace

std::string InstanceMutexName(const std::string& progID) { return InstanceName(progID, 'M'); }

std::string InstanceSharedName(const std::string& progID) { return InstanceName(progID, 'F'); }

bool IsPrivateFolder(const std::string& folder)
{
    struct stat info
    {
    };
    // raw-lookup: the instance lock's own runtime folder
    if (folder.empty() || ::lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

TInstanceManager::TInstanceManager(const std::string& progID, QWidget* mainWindow)
    : m_mutexName(InstanceMutexName(progID))
    , m_sharedName(InstanceSharedName(progID))
    , m_mainWindow(mainWindow)
{
    Parameters = CommandLineParameters();
    if (!Parameters.empty())
        Parameters.erase(Parameters.begin());
}

TInstanceManager::~TInstanceManager()
{
    if (m_countedIn) {
        // Taking this copy off the first copy's count needs no long wait.
        HandOverTimeoutMs = std::min(HandOverTimeoutMs, 1000);
        (void)Exchange(imtGoodbye, {});
    }
    if (m_server)
        m_server->close();
}

std::string TInstanceManager::LockPath() const { return RuntimeFolder + "/" + m_mutexName + ".lock"; }

std::string TInstanceManager::SocketPath() const { return RuntimeFolder + "/" + m_sharedName; }

bool TInstanceManager::IsAnotherInstanceRunning()
{
    if (m_server || m_lock)
        return !m_server;
    if (RuntimeFolder.empty())
        RuntimeFolder = DefaultRuntimeFolder();
    while (RuntimeFolder.size() > 1 && RuntimeFolder.ends_with('/'))
        RuntimeFolder.pop_back();
    // A folder that others can reach would let them take the name or listen in.
    if (!IsPrivateFolder(RuntimeFolder))
        return false;

    // The lock. Qt's lock file counts a lock as stale once its process is gone, so a crashed
    // first copy never blocks; a live holder keeps it with a native lock, so it is never taken away.
    // raw-lookup: the instance lock
    m_lock = std::make_unique<QLockFile>(ToQString(LockPath()));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // What the lock file says (process, program, host) is nobody else's business either.
        // raw-lookup: the instance lock
        QFile::setPermissions(ToQString(LockPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The first copy: a socket file left by a crashed copy is in the way and goes first.
        const QString path = ToQString(SocketPath());
        QLocalServer::removeServer(path);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(path)) {
            // Without a socket nothing can be handed over; this copy still runs as the first one.
            m_server->deleteLater();
            m_server = nullptr;
            return false;
        }
        connect(m_server, &QLocalServer::newConnection, this, &TInstanceManager::AcceptConnections);
        m_count = 1;
        return false;
    }

    // A later copy: when the first copy does not answer, nothing more is asked of it.
    const std::optional<TReply> hello = Exchange(imtHello, {});
    if (!hello || hello->Status != 1)
        return true;
    m_countedIn = true;
    m_handleOfFirstInstance = hello->ProcessId;
    if (EnableNewInstanceNotifyProc && !(DisableNewInstanceNotifyProcForBatchVersion && HasBatchSwitch(Parameters)))
        (void)Exchange(imtNotify, {});
    if (SetFirstInstanceToForeground && m_handleOfFirstInstance != 0)
        (void)Exchange(imtToFront, {});
    if (SendParamsToFistInstanceAutomatically)
        (void)SendParamsToFirstInstance();
    return true;
}

bool TInstanceManager::SendParamsToFirstInstance()
{
    if (Parameters.empty())
        return true;
    const std::optional<TReply> reply = Exchange(imtParams, Parameters);
    return reply && reply->Status == 1;
}

bool TInstanceManager::BringWindowToFront(QWidget* window)
{
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window->isVisible();
}

// One message on its own connection, waited for in a local event loop: the first copy may live in
// this very process (its socket is then served by the same loop), and the wait ends at the deadline
// whatever happens.
std::optional<TInstanceManager::TReply> TInstanceManager::Exchange(uint8_t type, const TStrArray& items)
{
    // A first copy that let one message go unanswered is not asked again, so the later copy's
    // whole wait stays within a few seconds.
    if (RuntimeFolder.empty() || m_unresponsive)
        return std::nullopt;
    const std::string body = BuildInstanceMessage(type, items);
    if (body.size() > kMaxInstanceMessageSize)
        return std::nullopt;
    const QByteArray frame = QByteArray::fromStdString(FrameInstanceMessage(body));

    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray answer;
    bool answered = false;
    const QString path = ToQString(SocketPath());

    connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(frame); });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.read(kReplySize - answer.size());
        if (answer.size() == kReplySize) {
            answered = true;
            loop.quit();
        }
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError error) {
        if (answered)
            return;
        const bool notThereYet
            = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (notThereYet && elapsed.elapsed() + kConnectRetryMs < HandOverTimeoutMs) {
            QTimer::singleShot(kConnectRetryMs, &loop, [&] {
                socket.abort();
                socket.connectToServer(path);
            });
            return;
        }
        loop.quit();
    });
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    deadline.start(std::max(HandOverTimeoutMs, 1));
    socket.connectToServer(path);
    if (!answered)
        loop.exec();
    socket.abort();
    if (!answered) {
        m_unresponsive = true;
        return std::nullopt;
    }
    TReply reply;
    reply.Status = static_cast<uint8_t>(answer[0]);
    reply.ProcessId = ReadUInt32(answer, 1);
    reply.Count = static_cast<int32_t>(ReadUInt32(answer, 5));
    return reply;
}

void TInstanceManager::AcceptConnections()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!PeerIsSameUser(*peer)) {
            peer->abort();
            continue;
        }
        // A peer that says nothing in time is dropped, so no connection is held open for ever.
        QTimer::singleShot(std::max(HandOverTimeoutMs, 1), peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadFromPeer(peer); });
        if (peer->bytesAvailable() > 0)
            ReadFromPeer(peer);
    }
}

void TInstanceManager::ReadFromPeer(QLocalSocket* peer)
{
    // What has arrived so far waits in the socket's own buffer until the whole frame is there.
    const qint64 available = peer->bytesAvailable();
    if (available < 4)
        return;
    const QByteArray head = peer->peek(4);
    const uint32_t length = ReadUInt32(head, 0);
    if (length > kMaxInstanceMessageSize) {
        peer->abort();
        return;
    }
    if (available < 4 + qint64(length))
        return;
    peer->read(4);
    const QByteArray body = peer->read(length);
    const TReply reply = Handle(ParseInstanceMessage(std::string_view(body.constData(), size_t(body.size()))));
    QByteArray answer;
    answer.append(static_cast<char>(reply.Status));
    AppendUInt32(answer, reply.ProcessId);
    AppendUInt32(answer, static_cast<uint32_t>(reply.Count));
    peer->write(answer);
    peer->flush();
    peer->disconnectFromServer();
}

TInstanceManager::TReply TInstanceManager::Handle(const std::optional<TInstanceMessage>& message)
{
    TReply reply;
    reply.ProcessId = static_cast<uint32_t>(::getpid());
    // A malformed message is dropped without an event and answered with 0, so its sender knows.
    if (!message)
        return reply;
    reply.Status = 1;
    // Someone else's message is answered and has no effect.
    if (message->TagMatches) {
        switch (message->Type) {
        case imtHello:
            ++m_count;
            break;
        case imtGoodbye:
            if (m_count > 1)
                --m_count;
            break;
        case imtNotify:
            if (OnNewInstanceNotification)
                OnNewInstanceNotification();
            break;
        case imtToFront:
            (void)BringWindowToFront(m_mainWindow);
            break;
        case imtParams:
            if (OnNewInstanceParams)
                OnNewInstanceParams(message->Items, HasBatchSwitch(message->Items));
            break;
        default:
            break;
        }
    }
    reply.Count = m_count;
    return reply;
}

} // namespace rs
