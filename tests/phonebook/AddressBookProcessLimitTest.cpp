#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/ContactSearchFields.h"
#include "phonebook/PhoneBookSortedGroupArray.h"
#include "platform/files/DirectoryWatch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString OnNfs(const QString&)
{
    return QStringLiteral("NFS");
}

constexpr const char* ChildVariable = "TELVANTA_TEST_NO_THREADS";

// Makes this process one that can start no further thread, as a user's does whose process
// limit (ulimit -u) is reached: the limit counts the processes of the real user, and root, or
// a process able to override limits, is exempt; so the real user becomes another one and the
// calling thread gives up the capabilities that override it. Files stay readable (the
// effective user is still root). The soft limit alone is lowered, so it can be raised again.
bool NoMoreThreads(rlimit& saved)
{
    if (::getuid() != 0 || ::setresuid(65534, 0, 0) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : {CAP_SYS_RESOURCE, CAP_SYS_ADMIN}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    if (::syscall(SYS_capset, &header, data) != 0 || ::getrlimit(RLIMIT_NPROC, &saved) != 0)
        return false;
    rlimit tight = saved;
    tight.rlim_cur = 1;
    if (::setrlimit(RLIMIT_NPROC, &tight) != 0)
        return false;
    pthread_t thread{};
    if (::pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0) {
        ::pthread_join(thread, nullptr);
        ::setrlimit(RLIMIT_NPROC, &saved);
        return false;
    }
    return true;
}

} // namespace

// Large enough that every step that shares its work out over threads does so: the files are
// read, the lists sorted and the search fields gathered side by side.
TEST(AddressBookProcessLimit, ABookIsReadAndSortedWhereNoThreadCanBeStarted)
{
    if (!qEnvironmentVariableIsSet(ChildVariable)) {
        if (::getuid() != 0)
            GTEST_SKIP() << "only root can make a process that no limit exempts";
        // Where the child cannot be made so (no capabilities to give up), it says so and skips.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AddressBookProcessLimit.ABookIsReadAndSortedWhereNoThreadCanBeStarted")});
        ASSERT_TRUE(child.waitForFinished(60000 * TELVANTA_TEST_TIME_SCALE)) << "the read waits on work nobody runs";
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (output.contains("[  SKIPPED ] 1 test"))
            GTEST_SKIP() << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    AddressBookFolder book;
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += Card("m" + QByteArray::number(i), "Many" + QByteArray::number(9999 - i) + ";M",
                     "CATEGORIES:Many\nTEL:" + QByteArray::number(i) + "\n");
    book.Write("many.vcf", many);
    for (int i = 0; i < 40; ++i)
        book.Write(QStringLiteral("few/%1.vcf").arg(i), Card("f" + QByteArray::number(i), "Few;F"));

    rlimit saved{};
    if (!NoMoreThreads(saved))
        GTEST_SKIP() << "a thread can still be started here";
    EXPECT_EQ(AddressBook::Current().People().size(), 10040);
    Globals::UpdateAddressBook();
    ASSERT_NE(Globals::Groups, nullptr);
    const auto everyone = Globals::Groups->Contacts(0);
    ASSERT_NE(everyone, nullptr);
    EXPECT_EQ(everyone->ContactCount(), 10040);
    EXPECT_TRUE(ContactSearchFields(everyone).IsOf(everyone));

    // A folder looked at again is looked at all the same, and what changed comes in.
    const DirectoryWatch::NetworkFileSystemOf savedFileSystemOf = DirectoryWatch::Use(&OnNfs);
    DirectoryWatch watch(book.dir.filePath("few"));
    DirectoryWatch::Use(savedFileSystemOf);
    book.Write("few/0.vcf", Card("f0", "Few;Changed"));
    QSignalSpy changed(&watch, &DirectoryWatch::Changed);
    watch.LookAgainAside();
    EXPECT_TRUE(changed.wait(10000 * TELVANTA_TEST_TIME_SCALE));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toString(), "0.vcf");
    book.Write("few/1.vcf", Card("f1", "Few;Changed"));
    watch.LookAgainAside();
    EXPECT_TRUE(changed.wait(10000 * TELVANTA_TEST_TIME_SCALE)) << "the next look is not kept waiting";
    ::setrlimit(RLIMIT_NPROC, &saved);
    Globals::Groups.reset();
}
