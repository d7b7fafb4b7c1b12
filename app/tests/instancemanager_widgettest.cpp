// Tests of the single-instance guard with two copies in one process: the first holds the lock and
// the socket in a private temporary runtime folder, the later one finds it there (its waits run
// the same event loop, so the first copy answers in between). Names, the hand-over with and without
// the batch flag, the notification, the count, the socket's permissions, a stale lock, a first copy
// that never answers and a runtime folder open to others.
#include "app/KVLInstanceManager.h"
#include "testsupport/TestSupport.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // What the first copy received.
    struct TReceived
    {
        std::vector<TStrArray> Params;
        std::vector<bool> BatchFlags;
        int Notifications = 0;
    };

    class InstanceManager : public ::testing::Test
    {
    protected:
        TTempFolder folder { "rs-guard" };

        std::unique_ptr<TInstanceManager> First(TReceived& received)
        {
            auto first = std::make_unique<TInstanceManager>("rs-2", nullptr);
            first->RuntimeFolder = folder.path().string();
            first->Parameters = {};
            first->OnNewInstanceParams = [&received](const TStrArray& params, bool batch) {
                received.Params.push_back(params);
                received.BatchFlags.push_back(batch);
            };
            first->OnNewInstanceNotification = [&received] { ++received.Notifications; };
            EXPECT_FALSE(first->IsAnotherInstanceRunning());
            EXPECT_TRUE(first->IsFirstInstance());
            return first;
        }

        // A later copy set up as the program object sets it up.
        std::unique_ptr<TInstanceManager> Later(const TStrArray& parameters)
        {
            auto later = std::make_unique<TInstanceManager>("rs-2", nullptr);
            later->RuntimeFolder = folder.path().string();
            later->Parameters = parameters;
            later->SendParamsToFistInstanceAutomatically = true;
            later->SetFirstInstanceToForeground = false;
            later->EnableNewInstanceNotifyProc = true;
            later->DisableNewInstanceNotifyProcForBatchVersion = true;
            return later;
        }
    };

    TEST(InstanceNames, CarryTheIdsLettersAndDigitsInUpperCase)
    {
        EXPECT_EQ(InstanceMutexName("rs-2"), std::string("KVDRS2M") + kInstanceNameSuffix);
        EXPECT_EQ(InstanceSharedName("rs-2"), std::string("KVDRS2F") + kInstanceNameSuffix);
        EXPECT_EQ(std::string(kInstanceNameSuffix).size(), 19u);
        // A path delimiter or dot in the id never reaches the file names.
        EXPECT_EQ(InstanceMutexName("../x"), std::string("KVDXM") + kInstanceNameSuffix);
    }

    TEST_F(InstanceManager, LaterCopiesHandOverTheirItemsWithTheBatchFlag)
    {
        TReceived received;
        auto first = First(received);
        struct TCase
        {
            TStrArray items;
            bool batch;
            bool notifies;
        };
        const TCase cases[] = {
            { { "a.txt", "-cl" }, true, false },
            { { "a.txt", "-CL" }, false, true },
            { { "-batch" }, true, false },
            { { "/home/u/caf\xC3\xA9 notes.txt" }, false, true },
        };
        for (const TCase& c : cases) {
            received = {};
            auto later = Later(c.items);
            EXPECT_TRUE(later->IsAnotherInstanceRunning());
            EXPECT_EQ(later->HandleOfFirstInstance(), uint32_t(::getpid()));
            ASSERT_EQ(received.Params.size(), 1u) << c.items.front();
            EXPECT_EQ(received.Params[0], c.items);
            EXPECT_EQ(received.BatchFlags[0], c.batch) << c.items.back();
            // A batch copy hands over without announcing itself.
            EXPECT_EQ(received.Notifications, c.notifies ? 1 : 0) << c.items.back();
        }
    }

    TEST_F(InstanceManager, WithoutItemsNothingIsSentAndThatCountsAsSuccess)
    {
        TReceived received;
        auto first = First(received);
        auto later = Later({});
        EXPECT_TRUE(later->IsAnotherInstanceRunning());
        EXPECT_TRUE(later->SendParamsToFirstInstance());
        EXPECT_TRUE(received.Params.empty());
        EXPECT_EQ(received.Notifications, 1);
    }

    TEST_F(InstanceManager, TheCountReturnsToOneAfterLaterCopiesEnd)
    {
        TReceived received;
        auto first = First(received);
        EXPECT_EQ(first->InstanceCount(), 1);
        auto second = Later({});
        EXPECT_TRUE(second->IsAnotherInstanceRunning());
        EXPECT_EQ(first->InstanceCount(), 2);
        second.reset();
        auto third = Later({});
        EXPECT_TRUE(third->IsAnotherInstanceRunning());
        EXPECT_EQ(first->InstanceCount(), 2);
        third.reset();
        EXPECT_EQ(first->InstanceCount(), 1);
    }

    TEST_F(InstanceManager, TheLockAndSocketAreTheUsersOnly)
    {
        TReceived received;
        auto first = First(received);
        for (const std::string& path : { first->SocketPath(), first->LockPath() }) {
            struct stat info
            {
            };
            ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
            EXPECT_EQ(info.st_uid, ::geteuid()) << path;
            EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << path << std::oct << " mode " << info.st_mode;
        }
        struct stat socketInfo
        {
        };
        ASSERT_EQ(::lstat(first->SocketPath().c_str(), &socketInfo), 0);
        EXPECT_TRUE(S_ISSOCK(socketInfo.st_mode));
    }

    TEST_F(InstanceManager, AFolderOthersCanReachTurnsTheGuardOff)
    {
        std::filesystem::permissions(folder.path(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        TInstanceManager guard("rs-2", nullptr);
        guard.RuntimeFolder = folder.path().string();
        EXPECT_FALSE(guard.IsAnotherInstanceRunning());
        EXPECT_FALSE(guard.IsFirstInstance());
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }

    TEST_F(InstanceManager, TheStaleLockAndSocketOfACrashedFirstCopyDoNotBlock)
    {
        // A process that has ended leaves its lock and its socket file behind.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        TInstanceManager probe("rs-2", nullptr);
        probe.RuntimeFolder = folder.path().string();
        WriteBytes(probe.LockPath(),
            std::to_string(child) + "\nrunshift\n" + QSysInfo::machineHostName().toStdString() + "\n");
        WriteBytes(probe.SocketPath(), "");

        TReceived received;
        auto first = First(received);
        auto later = Later({ "b.txt" });
        EXPECT_TRUE(later->IsAnotherInstanceRunning());
        ASSERT_EQ(received.Params.size(), 1u);
    }

    TEST_F(InstanceManager, AFirstCopyThatNeverAnswersCostsTheLaterOneAShortWaitAndFalse)
    {
        // A first copy that holds the lock and takes connections, but says nothing.
        TInstanceManager names("rs-2", nullptr);
        names.RuntimeFolder = folder.path().string();
        QLockFile held(QString::fromStdString(names.LockPath()));
        ASSERT_TRUE(held.tryLock(0));
        QLocalServer silent;
        ASSERT_TRUE(silent.listen(QString::fromStdString(names.SocketPath())));
        auto later = Later({ "a.txt" });
        later->HandOverTimeoutMs = 100;
        // The check still finds the first copy; after the first unanswered message nothing more is
        // sent, so the hand-over gives False at once.
        EXPECT_TRUE(later->IsAnotherInstanceRunning());
        EXPECT_EQ(later->HandleOfFirstInstance(), 0u);
        EXPECT_FALSE(later->SendParamsToFirstInstance());
    }

    TEST_F(InstanceManager, AMalformedOrForeignMessageHasNoEffect)
    {
        TReceived received;
        auto first = First(received);
        const auto send = [&](const std::string& frame) {
            QLocalSocket socket;
            socket.connectToServer(QString::fromStdString(first->SocketPath()));
            // The first copy lives in this process, so the wait lets it read and answer.
            QByteArray answer;
            QEventLoop loop;
            QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
                answer += socket.readAll();
                if (answer.size() >= 9)
                    loop.quit();
            });
            QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
            // Only a guard against a hang: every case ends long before.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            socket.write(QByteArray::fromStdString(frame));
            loop.exec();
            return answer.isEmpty() ? -1 : int(static_cast<unsigned char>(answer[0]));
        };
        std::string cutShort = BuildInstanceMessage(imtParams, { "a.txt" });
        cutShort.resize(cutShort.size() - 2);
        EXPECT_EQ(send(FrameInstanceMessage(cutShort)), 0);
        EXPECT_EQ(send(FrameInstanceMessage(BuildInstanceMessage(imtParams, { "a.txt" }, 0x12345678))), 1);
        // A frame announcing more than the limit is cut off unread.
        EXPECT_EQ(send(std::string("\xFF\xFF\xFF\x7F", 4) + "xxxx"), -1);
        EXPECT_TRUE(received.Params.empty());
        EXPECT_EQ(first->InstanceCount(), 1);
    }

} // namespace
} // namespace rs
