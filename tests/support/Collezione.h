#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// A small collection in a program folder, as a collector has it: the archives Rock (3
// cards) and Jazz (2 cards) whose cards name attachments, their photos (and those of an
// archive named "Rock_Foto_A", which are not Rock's), the attachments with one that no
// card names, the password file and the settings.
void writeCollection(const QString& programFolder);

// The bytes of a photo or document of the collection: distinct for each name.
QByteArray sampleBytes(const QString& name, int size);

// Everything below `folder`: each file with its bytes, each link as "-> target", each
// folder as "<dir>"; keys are paths relative to `folder`.
std::map<QString, QByteArray> folderSnapshot(const QString& folder);
