/*
 * Implements Dialogs with Qt's real message boxes, file dialogs and print dialog, each run modally
 * through exec(). prepareMessageBox and prepareFileDialog give the boxes the program's title and
 * Italian wording, and they are public so other code can build the same boxes. openFileName and
 * saveFileName set the accept mode and file mode, then share runFileDialog.
 */
#include "platform/Dialogs.h"

#include "platform/Italiano.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

void prepareMessageBox(QMessageBox& box, Dialogs::Kind kind, const QString& text)
{
    using Kind = Dialogs::Kind;
    box.setWindowTitle(QStringLiteral(" Groovarium Pro"));
    box.setText(text);
    // Warning, Information and Error differ only in their icon; Confirmation is the one kind with
    // Yes and No.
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
        // No is the default, so pressing Return without thinking does not confirm.
        box.setDefaultButton(QMessageBox::No);
        break;
    case Kind::Notice:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // button() answers null for a button the kind does not have, so each relabelling is guarded.
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Annulla"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("Sì"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("No"));
}

bool DesktopDialogs::message(QWidget* parent, Kind kind, const QString& text)
{
    QMessageBox box(parent);
    prepareMessageBox(box, kind, text);
    const int answer = box.exec();
    // Cancel, No, or closing the box with its frame all give false.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    italianFileList(dialog);
}

namespace {

QString runFileDialog(QFileDialog& dialog)
{
    prepareFileDialog(dialog);
    // A dialog accepted with nothing selected gives the same empty answer as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString DesktopDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString DesktopDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                     const QString& filter)
{
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the proposed name's, before the dialog
    // asks whether to replace an existing file, so the question is about the file
    // that will really be written.
    const QString suffix = QFileInfo(proposed).suffix();
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    return runFileDialog(dialog);
}

int DesktopDialogs::execModal(QDialog& window)
{
    return window.exec();
}

bool DesktopDialogs::print(QWidget* parent, QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    // The page range starts at 1. A count of 0 or less still gives the range 1..1, so the minimum
    // never exceeds the maximum.
    dialog.setMinMax(1, pageCount > 0 ? pageCount : 1);
    return dialog.exec() == QDialog::Accepted;
}
