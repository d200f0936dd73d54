#include "platform/Platform.h"

#include "platform/Camera.h"

#include <QCoreApplication>
#include <QFile>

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
    return static_cast<int>(limit > 0 && limit < kUsual ? limit : kUsual);
}

std::unique_ptr<Camera> makeCamera(const Platform& platform)
{
    return platform.camera ? platform.camera() : desktopCamera();
}
