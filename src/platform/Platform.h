#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Camera;
class Dialogs;
class ProgramFolder;
class Shell;
class QWidget;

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
    // Shows the help topic named `topic` ("cartoline", "statistiche", ...) over `owner`;
    // the application wires it to its help window (nothing happens until then).
    std::function<void(QWidget& owner, const QString& topic)> help = {};

    // The program folder's door (ProgramFolder): every file of the collection is read and
    // written through it. Opened on the first call for programFolder, and again should
    // programFolder change (a test's folder). The shared form is for work that outlives
    // the call (a thread decoding photos).
    ProgramFolder& folder() const;
    std::shared_ptr<ProgramFolder> sharedFolder() const;
    // Where folder() keeps the door it opened; not for use.
    mutable std::shared_ptr<ProgramFolder> openedFolder = {};
};

// Opens the help topic `topic` over `owner` through the platform.
void showHelp(const Platform& platform, QWidget& owner, const QString& topic);

// The help topic that F1 opens in a window: the window's own, or else its opener's.
// An empty topic (the help window's) means none.
void setHelpTopic(QWidget& window, const QString& topic);
// The topic for a key pressed on `widget`; null when no window on the way sets one.
std::optional<QString> helpTopic(const QWidget& widget);

// A camera from the platform's factory, or the desktop's default webcam.
std::unique_ptr<Camera> makeCamera(const Platform& platform);

// The folder of the running executable, with a trailing '/'.
QString executableFolder();

// The longest file name, in bytes of the file-system encoding, that the file system of
// `folder` takes (255 where it does not say).
int maxFileNameBytes(const QString& folder);
