/*
 * Replays a queue of scripted answers to the program's prompts, front first. Each expect* call
 * appends one Answer. Each prompt method records what it was shown, takes the next Answer through
 * next(), and fails the current test when the queue is empty or the front entry is for another
 * step. A failed prompt still answers as a cancel (false, an empty file name or Rejected), so the
 * code under test runs on. verifyDone() ends a test by failing on any answers left over.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>
#include <QPrinter>

#include <gtest/gtest.h>

// Gives each kind a lower-case name for logs and failure messages; a value outside the five cases
// gets an empty string.
QString kindName(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Warning: return QStringLiteral("warning");
    case Dialogs::Kind::Information: return QStringLiteral("information");
    case Dialogs::Kind::Error: return QStringLiteral("error");
    case Dialogs::Kind::Confirmation: return QStringLiteral("confirmation");
    case Dialogs::Kind::Notice: return QStringLiteral("notice");
    }
    return {};
}

ScriptedDialogs& ScriptedDialogs::expect(Kind kind, std::optional<QString> text, bool answer)
{
    // The braces fill Answer in declaration order: step, kind, text, yes, fileName, run, adjust.
    m_script.push_back({Step::Message, kind, std::move(text), answer, {}, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(QString fileName)
{
    m_script.push_back({Step::OpenFile, Kind::Notice, {}, true, std::move(fileName), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(QString fileName)
{
    m_script.push_back({Step::SaveFile, Kind::Notice, {}, true, std::move(fileName), {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectModal(std::function<int(QDialog&)> run)
{
    m_script.push_back({Step::Modal, Kind::Notice, {}, true, {}, std::move(run), {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPrint(QString pdfFile, std::function<void(QPrinter&)> adjust)
{
    // An empty file name scripts a cancel: yes is false, and print() then returns false without
    // touching the printer.
    const bool printing = !pdfFile.isEmpty();
    m_script.push_back({Step::Print, Kind::Notice, {}, printing, std::move(pdfFile), {}, std::move(adjust)});
    return *this;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(Step step, const QString& what)
{
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString();
        return std::nullopt;
    }
    Answer a = std::move(m_script.front());
    // The entry is popped before its step is checked, so a mismatch uses it up and the next prompt
    // is compared with the entry after it.
    m_script.pop_front();
    if (a.step != step) {
        ADD_FAILURE() << "prompt out of script: " << what.toStdString();
        return std::nullopt;
    }
    return a;
}

bool ScriptedDialogs::message(QWidget*, Kind kind, const QString& text)
{
    // Recorded before the script is consulted, so shown() also holds prompts that were unscripted
    // or out of order.
    m_shown.push_back({kind, text});
    const auto a = next(Step::Message, kindName(kind) + QStringLiteral(": ") + text);
    if (!a)
        return false;
    // Kinds are compared as their names, which the failure message then prints.
    EXPECT_EQ(kindName(a->kind).toStdString(), kindName(kind).toStdString()) << text.toStdString();
    if (a->text)
        EXPECT_EQ(a->text->toStdString(), text.toStdString());
    return a->yes;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    m_fileDialogs << caption;
    const auto a = next(Step::OpenFile, QStringLiteral("open file: ") + caption);
    return a ? a->fileName : QString();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& proposed, const QString&)
{
    // For a save chooser the proposed name, not the caption, is what goes into fileDialogs().
    m_fileDialogs << proposed;
    const auto a = next(Step::SaveFile, QStringLiteral("save file: ") + caption);
    return a ? a->fileName : QString();
}

int ScriptedDialogs::execModal(QDialog& window)
{
    const auto a = next(Step::Modal, QStringLiteral("modal window: ") + window.objectName() + u' ' + window.windowTitle());
    if (!a)
        return QDialog::Rejected;
    return a->run ? a->run(window) : QDialog::Rejected;
}

bool ScriptedDialogs::print(QWidget*, QPrinter& printer, int pageCount)
{
    m_pageCounts.push_back(pageCount);
    const auto a = next(Step::Print, QStringLiteral("print dialog: %1 pages").arg(pageCount));
    if (!a || !a->yes)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(a->fileName);
    // adjust runs after the PDF format and output file are set, so it can still change them.
    if (a->adjust)
        a->adjust(printer);
    return true;
}

void ScriptedDialogs::verifyDone()
{
    if (!m_script.empty())
        ADD_FAILURE() << m_script.size() << " scripted prompt(s) never came";
    m_script.clear();
}
