#pragma once

#include <QString>

// Writes the PDF guide: a title page, then each help topic on a page of its own.
// Returns false when the file cannot be written. Needs a QGuiApplication.
bool scriviGuidaPdf(const QString& path);
