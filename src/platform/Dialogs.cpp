#include "platform/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

bool DesktopDialogs::message(QWidget* parent, Kind kind, const QString& text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral(" Groovarium Pro"));
    box.setText(text);
    switch (kind) {
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case Kind::Notice:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Annulla"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("Sì"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("No"));
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

QString DesktopDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DesktopDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                     const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

int DesktopDialogs::execModal(QDialog& window)
{
    return window.exec();
}
