/*
 * Checks that the fileio helpers move every byte asked or report false. Writes go through a real
 * descriptor, reads come back from chosen offsets, and an early end of file or an invalid
 * descriptor makes the call fail rather than return part of the data.
 */
#include "platform/FileIo.h"
#include "support/Fixture.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FileIoTest : public ProgramFolderTest {
  protected:
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
        ProgramFolderTest::TearDown();
    }
    void openNew()
    {
        fd =
            ::open(QFile::encodeName(pathOf(QStringLiteral("dati.bin"))).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
    }
    int fd = -1;
};

// Some mebibytes, which one system call need not move at once, and a write in place.
TEST_F(FileIoTest, WhatIsWrittenInFullIsReadBackInFullAtAnyOffset)
{
    openNew();
    // 3 << 20 is 3,145,728 bytes. Adding i / 4096 shifts the repeating i * 7 pattern in each
    // 4096-byte block: byte 0 is 0 and byte 4096 is 1, so a misplaced block would not compare
    // equal.
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    ASSERT_TRUE(fileio::writeFully(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(fileio::writeFullyAt(fd, "ABCD", 4, 1000));
    bytes.replace(1000, 4, "ABCD");

    QByteArray back(bytes.size(), '\0');
    ASSERT_TRUE(fileio::readFullyAt(fd, back.data(), static_cast<std::size_t>(back.size()), 0));
    EXPECT_EQ(back, bytes);
    char four[4] = {};
    ASSERT_TRUE(fileio::readFullyAt(fd, four, 4, 1000));
    EXPECT_EQ(QByteArray(four, 4), QByteArray("ABCD"));
}

TEST_F(FileIoTest, AReadPastTheEndAndABadDescriptorFail)
{
    openNew();
    ASSERT_TRUE(fileio::writeFully(fd, "12345678", 8));
    char buffer[16] = {};
    EXPECT_FALSE(fileio::readFullyAt(fd, buffer, 16, 0)) << "the file ends before";
    // At offset 8 of an 8-byte file, asking for one byte fails, while asking for none succeeds.
    EXPECT_FALSE(fileio::readFullyAt(fd, buffer, 1, 8)) << "at the end";
    EXPECT_TRUE(fileio::readFullyAt(fd, buffer, 0, 8)) << "nothing asked, nothing missing";
    EXPECT_FALSE(fileio::writeFully(-1, "x", 1));
    EXPECT_FALSE(fileio::writeFullyAt(-1, "x", 1, 0));
    EXPECT_FALSE(fileio::readFullyAt(-1, buffer, 1, 0));
}

} // namespace
