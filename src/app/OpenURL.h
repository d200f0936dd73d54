#pragma once

#include <QString>

struct Platform;
class Shell;

// Hands a document, web address or mail address to the desktop. Callers pass a file
// path in double quotes, a web address, or "mailto:" and an address in double quotes.
// The result is not examined: when nothing can open the target, the desktop's own
// behaviour is all the user sees.
class TMisc {
  public:
    static void Open(Shell& shell, const QString& sCommand);
    static void Open(Platform& platform, const QString& sCommand);
};

// `text` enclosed in double quotes.
QString quoted(const QString& text);
