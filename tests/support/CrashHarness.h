#pragma once

#include "support/ScriptedCalls.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

// The tests of a write "as storage engines test themselves": an operation stopped at each
// of its system calls in turn, or with each call failing, and the folder looked at after.

// Every file below `folder` (names relative to it, hidden ones too), with its bytes; a link
// as "-> target", a folder as "/", a FIFO or other special file as "special".
using FolderState = std::map<QString, QByteArray>;
FolderState folderState(const QString& folder);
// The differences between two states, one line per name, for a failing test's message.
QString difference(const FolderState& expected, const FolderState& actual);

struct Operation {
    // Puts the folder in its state before the operation (called before every run, the
    // folder emptied first).
    std::function<void()> prepare;
    // The operation; true when it says it did its work.
    std::function<bool()> run;
    // What the program does at its next start or opening (the recovery and the clean-up);
    // runs after each crash and each failure.
    std::function<void()> reopen;
    // Files whose bytes may differ from one run to the next (a PDF's creation time): only
    // their presence is compared, and `whole` says whether their bytes are whole.
    std::function<bool(const QString& name)> volatileName = {};
    std::function<bool(const QByteArray& bytes)> whole = {};
};

// Runs the operation once under a counting seam to learn its calls, then for every n up to
// that count + 1 stops it with a crash at call n, cuts the power (the model drops what was
// not synced), runs `reopen` and checks that the folder is wholly as before or wholly as
// after a run without faults. With n past the count, the new state must survive the power
// cut. Returns the number of calls.
int crashAtEveryCall(const QString& folder, const Operation& operation);

// For every call n: the call fails with EIO, then ENOSPC: the operation says it failed
// and the folder is as before, untouched, or (for a call after the change is done, such as
// the last sync of a folder) it says it succeeded and the folder, once `reopen` has
// cleaned up, is as after. The same call interrupted (EINTR), or a write moving half its
// bytes: the operation completes.
void faultAtEveryCall(const QString& folder, const Operation& operation);
