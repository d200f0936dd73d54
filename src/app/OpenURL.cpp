/*
 * Both Open overloads end in Shell::open; quoted only adds a double quote at each end.
 */
#include "app/OpenURL.h"

#include "platform/Platform.h"
#include "platform/Shell.h"

void TMisc::Open(Shell& shell, const QString& sCommand)
{
    shell.open(sCommand);
}

void TMisc::Open(Platform& platform, const QString& sCommand)
{
    Open(platform.shell, sCommand);
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}
