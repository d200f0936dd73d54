#pragma once

#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QPrinter;

// Dialogs answered from a script. Every prompt must have been scripted, in order:
// an unscripted or mismatched prompt fails the current test (and answers No / cancel).
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        Kind kind;
        QString text;
    };

    // Expects a message box of this kind (and, when given, this exact text).
    ScriptedDialogs& expect(Kind kind, std::optional<QString> text = std::nullopt, bool answer = true);
    ScriptedDialogs& expectConfirm(std::optional<QString> text, bool yes) { return expect(Kind::Confirmation, std::move(text), yes); }
    // Expects an open or save file chooser; an empty name is a cancel.
    ScriptedDialogs& expectOpenFile(QString fileName);
    ScriptedDialogs& expectSaveFile(QString fileName);
    // Expects a per-use window run modally; `run` acts on it and returns its result.
    ScriptedDialogs& expectModal(std::function<int(QDialog&)> run);
    // Expects the print dialog: prints to the PDF file `pdfFile`, or cancels when it is
    // empty. `adjust` may then set a page range or copies as a user would.
    ScriptedDialogs& expectPrint(QString pdfFile, std::function<void(QPrinter&)> adjust = {});

    bool message(QWidget* parent, Kind kind, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    int execModal(QDialog& window) override;
    bool print(QWidget* parent, QPrinter& printer, int pageCount) override;

    // Page counts of the reports the print dialog was shown for, in order.
    const std::vector<int>& printedPageCounts() const { return m_pageCounts; }

    // Everything shown so far, in order.
    const std::vector<Shown>& shown() const { return m_shown; }
    // The captions / proposed names passed to the file choosers.
    const QStringList& fileDialogs() const { return m_fileDialogs; }
    // Fails the test if scripted answers were left unused; clears the script.
    void verifyDone();
    bool pending() const { return !m_script.empty(); }

private:
    enum class Step { Message, OpenFile, SaveFile, Modal, Print };
    struct Answer {
        Step step;
        Kind kind = Kind::Notice;
        std::optional<QString> text;
        bool yes = true;
        QString fileName;
        std::function<int(QDialog&)> run;
        std::function<void(QPrinter&)> adjust;
    };
    std::optional<Answer> next(Step step, const QString& what);

    std::deque<Answer> m_script;
    std::vector<Shown> m_shown;
    QStringList m_fileDialogs;
    std::vector<int> m_pageCounts;
};

QString kindName(Dialogs::Kind kind);

// Records what would have been handed to the desktop.
class RecordingShell : public Shell {
public:
    bool open(const QString& target) override
    {
        opened << target;
        return true;
    }
    QStringList opened;
};
