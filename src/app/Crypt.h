#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// The password cipher: a running-key stream cipher over bytes with ciphertext feedback.
// Its three constants are build settings, so that the install step that writes the
// first password file and the program that reads it always agree.
struct CryptKey {
    std::uint16_t start;
    std::uint16_t mult;
    std::uint16_t add;
};

// The constants this build was configured with.
CryptKey defaultCryptKey();

// A hexadecimal pair that is not a number.
class ECryptFormat : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Each character becomes its one Windows-1252 byte (so that the euro sign, for one,
// comes back as itself), enciphered and written as two upper-case hexadecimal digits.
// A character that Windows-1252 cannot hold becomes '?': see passwordCharacterRefused.
QString EncryptText(const QString& plain, const CryptKey& key = defaultCryptKey());
// Reads whole pairs (either case), each byte read as Windows-1252; a last lone digit
// is ignored. Throws ECryptFormat.
QString DecryptText(const QString& hex, const CryptKey& key = defaultCryptKey());

// The first character of `password` that the password file cannot hold (Windows-1252
// has no byte for it), empty when every character fits. A password holding one could
// never be typed again, so the change window refuses it.
QString passwordCharacterRefused(const QString& password);

// The stored form of a typed password: ASCII letters upper-cased, trimmed.
QString storedPassword(const QString& typed);

// The password file "unins000.dll" in the program folder: section "Accesso", key "Valore".
QString passwordFilePath(const QString& programFolder);
// The stored password, deciphered and trimmed; empty when the file, section or key is
// missing. Throws ECryptFormat or EIniFile.
QString leggiPassword(const QString& programFolder);
// Writes the enciphered stored form of `typed`. Throws EIniFile.
void scriviPassword(const QString& programFolder, const QString& typed);
