/*
 * Gathers the platform helpers that are not members of a class. Platform opens its ProgramFolder
 * lazily, keeps it in the mutable openedFolder, and opens a new one when programFolder changes.
 * The camera factory falls back to the desktop webcam. A window's help topic is stored as a
 * dynamic property and looked up through the chain of opener windows.
 */
#include "platform/Platform.h"

#include "platform/Camera.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariant>
#include <QWidget>

#include <unistd.h>

QString executableFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

int maxFileNameBytes(const QString& folder)
{
    // Never more than the usual 255: the folder may be copied to a stick that takes no
    // more than that.
    constexpr long kUsual = 255;
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 when it sets no limit or fails, so the result falls back to 255; a limit
    // of 143 stays 143, and 1024 is cut to 255.
    return static_cast<int>(limit > 0 && limit < kUsual ? limit : kUsual);
}

std::shared_ptr<ProgramFolder> Platform::sharedFolder() const
{
    // A trailing slash is added before comparing, so "dir" and "dir/" count as the same folder and
    // do not reopen it.
    const QString wanted = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    if (!openedFolder || openedFolder->path() != wanted)
        openedFolder = std::make_shared<ProgramFolder>(programFolder);
    return openedFolder;
}

ProgramFolder& Platform::folder() const
{
    return *sharedFolder();
}

std::unique_ptr<Camera> makeCamera(const Platform& platform)
{
    return platform.camera ? platform.camera() : desktopCamera();
}

namespace {
constexpr const char* kHelpTopic = "gpHelpTopic";
} // namespace

void showHelp(const Platform& platform, QWidget& owner, const QString& topic)
{
    if (platform.help)
        platform.help(owner, topic);
}

void setHelpTopic(QWidget& window, const QString& topic)
{
    window.setProperty(kHelpTopic, topic);
}

std::optional<QString> helpTopic(const QWidget& widget)
{
    // Each step goes to the window of the current window's parent. The first window holding the
    // property wins, even with an empty topic.
    for (const QWidget* w = widget.window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QVariant topic = w->property(kHelpTopic);
        if (topic.isValid())
            return topic.toString();
    }
    return std::nullopt;
}
