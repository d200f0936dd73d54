// The password file reader: any bytes as the password file of a program folder copied
// from elsewhere. Beside "no crash": a file that reads is either refused with the
// cipher's or the INI file's own exception (the login window then shows its notice)
// or gives a trimmed password; the cipher turns every byte into one character and back,
// so enciphering what was read gives the file's hexadecimal text again.

#include "FuzzSupport.h"

#include "app/Crypt.h"
#include "platform/IniFile.h"
#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& folder = fuzz::programFolder();
    fuzz::writeInput(passwordFilePath(folder), data, size);
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString hex = ini::read(content, QStringLiteral("Accesso"), QStringLiteral("Valore"), {});

    QString plain;
    bool readable = true;
    try {
        plain = DecryptText(hex);
    } catch (const ECryptFormat&) {
        readable = false;
    }

    QString stored;
    try {
        stored = leggiPassword(folder);
        FUZZ_CHECK(readable);
    } catch (const ECryptFormat&) {
        FUZZ_CHECK(!readable);
        return 0;
    }
    FUZZ_CHECK(stored == trimControls(plain));
    FUZZ_CHECK(plain.size() == hex.size() / 2);
    FUZZ_CHECK(EncryptText(plain) == hex.left(plain.size() * 2).toUpper());

    // The password the user would type to pass: its stored form enciphers and reads back.
    if (passwordCharacterRefused(stored).isEmpty())
        FUZZ_CHECK(DecryptText(EncryptText(storedPassword(stored))) == storedPassword(stored));
    return 0;
}
