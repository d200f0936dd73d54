// The floor of start-up: a Qt Widgets program, linked with Qt Widgets alone, that shows
// one window of the login window's size; with --testo the window holds a line of text,
// so that it sets up the fonts as every window with words does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(480, 300);
    if (application.arguments().contains(QStringLiteral("--testo"))) {
        auto* text = new QLabel(QStringLiteral("Immetti la password e premi OK."), &window);
        text->move(40, 136);
    }
    window.show();
    return application.exec();
}
