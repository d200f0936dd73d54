#pragma once

#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Files that tests set up and read back whole.

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes `bytes` as the file's whole content; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes an archive file of these cards, in this order; false when that fails.
bool writeCards(const QString& path, const std::vector<TScheda>& cards);
