#include "platform/CupsJob.h"

#include <QtGlobal>

#include <cups/cups.h>

namespace cupsjob {

bool lastJobAccepted()
{
    // The answer to the last request of this thread: Qt's submission of the job is the
    // last one it makes when the painter ends.
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return true;
    qWarning("The print system refused the job: %s", cupsLastErrorString());
    return false;
}

} // namespace cupsjob
