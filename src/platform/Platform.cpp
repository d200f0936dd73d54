#include "platform/Platform.h"

#include "platform/Camera.h"

#include <QCoreApplication>

QString executableFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

std::unique_ptr<Camera> makeCamera(const Platform& platform)
{
    return platform.camera ? platform.camera() : desktopCamera();
}
