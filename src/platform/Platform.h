#pragma once

#include <QString>

#include <functional>
#include <memory>

class Camera;
class Dialogs;
class Shell;

// What every window needs from the desktop, handed down from the application object.
// Production: the desktop's dialogs and shell, the folder of the executable.
// Tests: scripted dialogs, a recording shell, a temporary folder.
struct Platform {
    Dialogs& dialogs;
    Shell& shell;
    // Ends with '/'; every data path is this folder followed directly by a name.
    QString programFolder;
    // The webcam of the capture window; empty means the desktop's default webcam.
    std::function<std::unique_ptr<Camera>()> camera = {};
};

// A camera from the platform's factory, or the desktop's default webcam.
std::unique_ptr<Camera> makeCamera(const Platform& platform);

// The folder of the running executable, with a trailing '/'.
QString executableFolder();

// The longest file name, in bytes of the file-system encoding, that the file system of
// `folder` takes (255 where it does not say).
int maxFileNameBytes(const QString& folder);
