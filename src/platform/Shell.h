#pragma once

#include <QString>

// Hands a document, web address or mail address to the desktop.
class Shell {
public:
    virtual ~Shell() = default;
    // A local path (absolute, or a quoted path), an http(s) address or a "mailto:" address.
    virtual bool open(const QString& target) = 0;
};

// Opens through QDesktopServices: never through a command line.
class DesktopShell : public Shell {
public:
    bool open(const QString& target) override;
};
