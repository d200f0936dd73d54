#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A length-prefixed single-byte string: one length byte, then room for Cap bytes.
// Only the first `len` bytes carry text; the rest is ignored by every reader.
template <int Cap>
struct ShortString {
    std::uint8_t len;
    char text[Cap];
};

// The record card: 28 fields, packed, 3376 bytes. The layout is the file format.
#pragma pack(push, 1)
struct TScheda {
    ShortString<120> Titolo;
    ShortString<50> Tipologia;
    ShortString<50> Editore;
    ShortString<50> Serie;
    ShortString<250> Descrizione;
    ShortString<4> Anno;
    ShortString<12> Valore;
    ShortString<50> Dimensioni;
    ShortString<120> Carta;
    ShortString<50> Rarita;
    ShortString<50> Mittente;
    ShortString<120> IndirizzoMit;
    ShortString<50> Destinatario;
    ShortString<120> IndirizzoDes;
    ShortString<250> Testo;
    ShortString<50> Data;
    ShortString<50> Francobollo;
    ShortString<50> Timbro;
    ShortString<50> Stato;
    ShortString<50> Luogo;
    ShortString<250> Note;
    ShortString<2> InVendita;
    ShortString<250> File01;
    ShortString<250> File02;
    ShortString<250> File03;
    ShortString<250> Desc01;
    ShortString<250> Desc02;
    ShortString<250> Desc03;
};
#pragma pack(pop)

inline constexpr std::size_t kSchedaSize = 3376;

// The fields in record order. The first 21 are the editor's edits, in the order of
// its Return-key chain.
enum class Campo : int {
    Titolo, Tipologia, Editore, Serie, Descrizione, Anno, Valore, Dimensioni, Carta, Rarita,
    Mittente, IndirizzoMit, Destinatario, IndirizzoDes, Testo, Data, Francobollo, Timbro, Stato,
    Luogo, Note, InVendita, File01, File02, File03, Desc01, Desc02, Desc03,
};

inline constexpr int kCampiCount = 28;
inline constexpr int kCampiTesto = 21; // the edits of the editor

struct CampoInfo {
    Campo campo;
    const char* name;     // field name in the record
    std::size_t offset;   // offset of the length byte
    int capacity;         // characters (bytes) of text
    const char* control;  // objectName of the editor control that shows it
    const char* label;    // label beside the edit; empty for the others
};

extern const std::array<CampoInfo, kCampiCount> kCampi;

inline const CampoInfo& campoInfo(Campo c) { return kCampi[static_cast<int>(c)]; }

// The for-sale texts, as stored.
inline const QString kInVenditaSi = QStringLiteral("Sì");
inline const QString kInVenditaNo = QStringLiteral("No");

// Puts text into a field: trims characters of code 32 or less at both ends, encodes as
// Windows-1252 ('?' for what it cannot hold) and keeps the first `capacity` characters.
// The bytes after the text are zeroed.
void putText(TScheda& scheda, Campo campo, QStringView text);

// Takes text from a field: decodes its text bytes and trims as above. A length byte
// larger than the field's capacity (a damaged file) reads the capacity only.
QString takeText(const TScheda& scheda, Campo campo);

// The field's raw text bytes, length clamped to the capacity: for byte-wise matching.
std::string_view rawText(const TScheda& scheda, Campo campo);

// Trims characters of code 32 or less at both ends, the rule for every text read from
// a control or a record.
QString trimControls(QStringView text);

// The same rule on raw bytes: Windows-1252 keeps the codes 0-32 unchanged, so trimming
// the bytes trims the text exactly as takeText does, without decoding it.
std::string_view trimRaw(std::string_view bytes);
// A field's raw text bytes, trimmed so: for byte-wise matching and copying.
inline std::string_view trimmedRawText(const TScheda& scheda, Campo campo)
{
    return trimRaw(rawText(scheda, campo));
}

// A zeroed card.
TScheda emptyScheda();
