#pragma once

// Printing on a real printer goes through CUPS. Qt hands the job to it as the painter
// ends and does not look at the answer, so a queue that is not accepting jobs, or a
// print server gone away while the print dialog was open, would pass for printed.
namespace cupsjob {

// Whether the print system took the last job that this thread sent it. A job held in
// a paused queue was taken: it prints when the queue starts again.
bool lastJobAccepted();

} // namespace cupsjob
