#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct stat;

// Reading a whole file that came from outside: picked by the user, or found in a program
// folder that others share. The file is opened without waiting and checked on the open
// descriptor, so that a FIFO (which waits for a writer), a device (which never ends) or a
// folder is refused at once and never read; exactly the size seen at opening is read,
// however the file grows meanwhile.
namespace regularfile {

enum class Failure {
    None,
    Missing,    // nothing at the name
    NotRegular, // a FIFO, a device, a folder, a socket
    TooLarge,   // larger than the caller's limit; nothing read
    Unreadable, // no permission, or a read error
};

// The file's bytes, or nothing with the reason in `failure`. `opened`, when given,
// receives the status of the file the bytes came from.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Failure* failure = nullptr,
                               struct stat* opened = nullptr);

} // namespace regularfile
