#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A file that exists but cannot be read, or cannot be replaced.
class EIniFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One INI text file: sections in square brackets, one key=value pair per line.
// Sections and keys are looked up without regard to ASCII case. Writing changes one
// value and keeps every other line (other sections, keys, comments, blank lines) as it
// was; the file is replaced atomically, so a crash never leaves half a file behind.
class TIniFile {
  public:
    explicit TIniFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // The value, trimmed; `fallback` when the file, the section or the key is missing.
    // Throws EIniFile when the file exists but cannot be read.
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    // Replaces the value, creating the section, the key or the file when missing.
    // Throws EIniFile when the file cannot be read or written, or the value holds a line break.
    void writeString(const QString& section, const QString& key, const QString& value);

  private:
    QString m_path;
};

namespace ini {
// The pure text operations behind TIniFile, on the file's bytes: UTF-8 text, a value
// that is not valid UTF-8 read as Windows-1252.
QString read(const QByteArray& content, const QString& section, const QString& key, const QString& fallback);
QByteArray write(const QByteArray& content, const QString& section, const QString& key, const QString& value);
} // namespace ini
