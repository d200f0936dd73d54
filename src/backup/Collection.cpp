#include "backup/Collection.h"

#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace backup {

namespace {

bool isArchiveFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".vin"), Qt::CaseInsensitive);
}

bool isPlainName(QStringView part)
{
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    return std::none_of(part.begin(), part.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\'; });
}

} // namespace

std::optional<Kind> kindOf(const QString& path)
{
    const QList<QStringView> parts = QStringView(path).split(u'/');
    if (!std::all_of(parts.begin(), parts.end(), isPlainName) || path.toUtf8().size() > 4096)
        return std::nullopt;
    if (parts.size() == 1) {
        if (path == programfiles::kPassword)
            return Kind::Password;
        if (path == programfiles::kImpostazioni)
            return Kind::Settings;
        if (isArchiveFileName(path))
            return Kind::Archive;
        return std::nullopt;
    }
    if (parts.size() == 2 && parts[0] == programfiles::kFotoVinili)
        return Kind::Photo;
    if (parts.size() == 2 && parts[0] == programfiles::kDocumentiAllegati)
        return Kind::Document;
    return std::nullopt;
}

QString archiveName(const QString& archivePath)
{
    return archivePath.left(archivePath.size() - 4);
}

bool isPhotoOf(const QString& photoPath, const QString& archive)
{
    static const QRegularExpression position(QStringLiteral("^_Foto_[AB]_[0-9]+\\.jpg$"));
    const QString prefix = programfiles::kFotoVinili + u'/' + archive;
    return photoPath.startsWith(prefix) && position.match(QStringView(photoPath).mid(prefix.size())).hasMatch();
}

QString bareName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

namespace {

// The regular files directly in `folder`, as SourceFiles under `prefix`.
void addFolder(std::vector<SourceFile>& out, const QString& folder, const QString& prefix, Kind kind)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        const QString path = prefix + info.fileName();
        if (safefile::isTemporaryName(info.fileName()) || kindOf(path) != kind)
            continue;
        out.push_back({path, kind, info.size()});
    }
}

} // namespace

std::vector<SourceFile> collectionFiles(const QString& programFolder)
{
    std::vector<SourceFile> files;
    addFolder(files, programFolder, QString(), Kind::Archive);
    addFolder(files, programFolder + programfiles::kDocumentiAllegati, programfiles::kDocumentiAllegati + u'/',
              Kind::Document);
    addFolder(files, programFolder, QString(), Kind::Password);
    addFolder(files, programFolder, QString(), Kind::Settings);
    addFolder(files, programFolder + programfiles::kFotoVinili, programfiles::kFotoVinili + u'/', Kind::Photo);
    return files;
}

qint64 cardsOf(qint64 size)
{
    return size / static_cast<qint64>(kSchedaSize);
}

Contents contentsOf(const std::vector<SourceFile>& files)
{
    Contents c;
    for (const SourceFile& f : files) {
        c.bytes += f.size;
        switch (f.kind) {
        case Kind::Archive:
            ++c.archives;
            c.cards += cardsOf(f.size);
            break;
        case Kind::Photo:
            ++c.photos;
            break;
        case Kind::Document:
            ++c.documents;
            break;
        case Kind::Password:
            c.password = true;
            break;
        case Kind::Settings:
            c.settings = true;
            break;
        }
    }
    return c;
}

} // namespace backup
