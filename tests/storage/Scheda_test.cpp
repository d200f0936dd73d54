/*
 * Pins the card record to a fixed layout of 3376 bytes, as the card files hold it. Each field is
 * one length byte followed by its capacity in text bytes, and the fields are packed back to back
 * in a fixed order, each tied to a form control name. putText trims, encodes to code page 1252 and
 * cuts to capacity before storing. takeText and trimmedRawText read back through the length byte,
 * which rawText clamps to the field's capacity. The last test checks that each of the 256 code
 * page bytes decodes to one character and encodes back to itself.
 */
#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tests read the card as a flat run of sizeof(TScheda) bytes, which the size check below pins
// to 3376, so offsets in the table index straight into it.
const std::uint8_t* bytesOf(const TScheda& s) { return reinterpret_cast<const std::uint8_t*>(&s); }

} // namespace

TEST(SchedaLayout, EveryFieldHasItsOffsetCapacityAndControl)
{
    // One expected field: where its length byte sits, how many text bytes follow it, and the name
    // of the form control that shows it.
    struct Row {
        Campo campo;
        std::size_t offset;
        int capacity;
        const char* control;
    };
    const Row rows[] = {
        {Campo::Titolo, 0, 120, "txtTitolo"},          {Campo::Tipologia, 121, 50, "txtTipologia"},
        {Campo::Editore, 172, 50, "txtEditore"},        {Campo::Serie, 223, 50, "txtSerie"},
        {Campo::Descrizione, 274, 250, "txtDescrizione"}, {Campo::Anno, 525, 4, "txtAnno"},
        {Campo::Valore, 530, 12, "txtValore"},          {Campo::Dimensioni, 543, 50, "txtDimensioni"},
        {Campo::Carta, 594, 120, "txtCarta"},           {Campo::Rarita, 715, 50, "txtRarita"},
        {Campo::Mittente, 766, 50, "txtMittente"},      {Campo::IndirizzoMit, 817, 120, "txtIndirizzoMit"},
        {Campo::Destinatario, 938, 50, "txtDestinatario"}, {Campo::IndirizzoDes, 989, 120, "txtIndirizzoDes"},
        {Campo::Testo, 1110, 250, "txtTesto"},          {Campo::Data, 1361, 50, "txtData"},
        {Campo::Francobollo, 1412, 50, "txtFrancobollo"}, {Campo::Timbro, 1463, 50, "txtTimbro"},
        {Campo::Stato, 1514, 50, "txtStato"},           {Campo::Luogo, 1565, 50, "txtLuogo"},
        {Campo::Note, 1616, 250, "txtNote"},            {Campo::InVendita, 1867, 2, "chkInVendita"},
        {Campo::File01, 1870, 250, "lblFile01"},        {Campo::File02, 2121, 250, "lblFile02"},
        {Campo::File03, 2372, 250, "lblFile03"},        {Campo::Desc01, 2623, 250, "lblDesc01"},
        {Campo::Desc02, 2874, 250, "lblDesc02"},        {Campo::Desc03, 3125, 250, "lblDesc03"},
    };
    // The table must have one row per field, so a field added to Campo without a row here fails
    // this assertion rather than going unchecked.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kCampiCount));
    EXPECT_EQ(sizeof(TScheda), 3376u);
    std::size_t next = 0;
    for (const Row& r : rows) {
        const CampoInfo& info = campoInfo(r.campo);
        SCOPED_TRACE(info.name);
        EXPECT_EQ(info.offset, r.offset);
        // Contiguity: each field must start one byte past the previous field's last text byte,
        // with no padding anywhere in the record.
        EXPECT_EQ(info.offset, next) << "fields are contiguous";
        EXPECT_EQ(info.capacity, r.capacity);
        EXPECT_STREQ(info.control, r.control);
        // For Titolo at 0 with capacity 120, next becomes 121, which is Tipologia's offset; after
        // Desc03, 3125 + 250 + 1 gives 3376.
        next = r.offset + r.capacity + 1;

        // A full-capacity text lands at the offset, with its length byte first.
        TScheda s = emptyScheda();
        // Five characters more than the capacity, so the stored text must be cut to exactly the
        // capacity.
        putText(s, r.campo, QString(r.capacity + 5, u'x'));
        EXPECT_EQ(bytesOf(s)[r.offset], r.capacity);
        EXPECT_EQ(bytesOf(s)[r.offset + r.capacity], 'x');
        // Desc03 ends at the last byte of the record, so there is no following byte to check for
        // it.
        if (r.offset + r.capacity + 1 < sizeof(TScheda)) {
            EXPECT_EQ(bytesOf(s)[r.offset + r.capacity + 1], 0) << "wrote past the field";
        }
    }
    // The fields cover the record exactly, with nothing left over at its end.
    EXPECT_EQ(next, 3376u);
}

TEST(SchedaLayout, ForSaleBytes)
{
    TScheda s = emptyScheda();
    // The mark is stored like any text field: the length byte 2 at offset 1867, then its two
    // encoded bytes.
    putText(s, Campo::InVendita, kInVenditaSi);
    EXPECT_EQ(0, std::memcmp(bytesOf(s) + 1867, "\x02\x53\xEC", 3));
    putText(s, Campo::InVendita, kInVenditaNo);
    EXPECT_EQ(0, std::memcmp(bytesOf(s) + 1867, "\x02\x4E\x6F", 3));
    // The stored bytes read back as the same constant, so the mark survives a round trip through
    // the field.
    EXPECT_EQ(takeText(s, Campo::InVendita), kInVenditaNo);
}

TEST(SchedaText, PutTrimsEncodesAndCuts)
{
    struct Case {
        Campo campo;
        QString in;
        QByteArray stored;
    };
    // Outer blanks and control characters are trimmed while inner blanks stay; characters outside
    // code page 1252 become '?'; text is cut to the field's capacity; blank-only input stores
    // nothing.
    const Case cases[] = {
        {Campo::Titolo, QStringLiteral("  Abbey Road  "), "Abbey Road"},
        {Campo::Titolo, QStringLiteral("\t\r\nBlue\x01"), "Blue"},
        {Campo::Titolo, QStringLiteral("a  b"), "a  b"}, // blanks inside stay
        {Campo::Valore, QStringLiteral("€ 12,50"), "\x80 12,50"},
        {Campo::Note, QStringLiteral("Città — è"), "Citt\xE0 \x97 \xE8"},
        {Campo::Note, QStringLiteral("日本"), "??"},
        {Campo::Note, QStringLiteral("🎵x"), "?x"}, // one character outside the basic plane, one '?'
        {Campo::Tipologia, QString(60, u'a'), QByteArray(50, 'a')},
        {Campo::Anno, QStringLiteral("19845"), "1984"},
        {Campo::Titolo, QStringLiteral("   "), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        TScheda s = emptyScheda();
        putText(s, c.campo, c.in);
        const std::string_view raw = rawText(s, c.campo);
        EXPECT_EQ(QByteArray(raw.data(), qsizetype(raw.size())), c.stored);
        // The length byte always equals the number of bytes stored, so a blank-only title stores
        // the length 0.
        EXPECT_EQ(bytesOf(s)[campoInfo(c.campo).offset], c.stored.size());
    }
}

TEST(SchedaText, TakeDecodesAndTrims)
{
    TScheda s = emptyScheda();
    // Writes the field by hand, bypassing putText, so that the blanks and the tab reach the record
    // untrimmed.
    auto* f = reinterpret_cast<std::uint8_t*>(&s) + campoInfo(Campo::Serie).offset;
    const char text[] = "  Etichetta \x80\xE0\t ";
    // sizeof text - 1 leaves out the string's terminating null, so only the visible bytes are
    // counted.
    f[0] = static_cast<std::uint8_t>(sizeof text - 1);
    std::memcpy(f + 1, text, sizeof text - 1);
    // Decoding turns the two high bytes into their characters and the trim removes the spaces and
    // the tab at both ends.
    EXPECT_EQ(takeText(s, Campo::Serie), QStringLiteral("Etichetta €à"));
}

// The byte-wise trim, which the lists and the export use without decoding, keeps what
// takeText keeps: the byte for a no-break space or an accent is text, not blank.
TEST(SchedaText, TrimmedRawBytesAreTheTrimmedText)
{
    // Blanks and control bytes at either end, the no-break byte around text, a field of blanks
    // only, an empty field and a single byte.
    const char* const casi[] = {"  Etichetta \x80\xE0\t ", "\x01\x1F Blue \x7F", "\xA0S\xEC\xA0", " \t\r\n ", "", "X"};
    for (const char* testo : casi) {
        SCOPED_TRACE(testo);
        TScheda s = emptyScheda();
        auto* f = reinterpret_cast<std::uint8_t*>(&s) + campoInfo(Campo::Serie).offset;
        f[0] = static_cast<std::uint8_t>(std::strlen(testo));
        std::memcpy(f + 1, testo, std::strlen(testo));
        const std::string_view trimmed = trimmedRawText(s, Campo::Serie);
        // Decoding the byte-wise trim must give what takeText gives, so the lists and the export
        // agree with the form for every case.
        EXPECT_EQ(cp1252::decode(trimmed.data(), qsizetype(trimmed.size())), takeText(s, Campo::Serie));
    }
}

TEST(SchedaText, LengthByteBeyondCapacityReadsOnlyTheField)
{
    TScheda s = emptyScheda();
    putText(s, Campo::Tipologia, QStringLiteral("LP"));
    putText(s, Campo::Anno, QStringLiteral("1977"));
    // 255 is far past Anno's capacity of 4, as a damaged record might hold.
    reinterpret_cast<std::uint8_t*>(&s)[campoInfo(Campo::Anno).offset] = 255;
    // rawText clamps the length to the capacity, so the read stops at the field's end and never
    // reaches the following field.
    EXPECT_EQ(rawText(s, Campo::Anno).size(), 4u);
    EXPECT_EQ(takeText(s, Campo::Anno), QStringLiteral("1977"));
    // The last field of the card cannot reach past the record either.
    reinterpret_cast<std::uint8_t*>(&s)[campoInfo(Campo::Desc03).offset] = 255;
    // Clamped to 250, the last field's read ends exactly at byte 3376, the end of the record.
    EXPECT_EQ(rawText(s, Campo::Desc03).size(), 250u);
}

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    // Every byte value must decode to exactly one UTF-16 unit, so that decode and encode are
    // inverse over all 256 bytes.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString decoded = cp1252::decode(&byte, 1);
        ASSERT_EQ(decoded.size(), 1) << b;
        EXPECT_EQ(cp1252::encode(decoded), QByteArray(1, byte)) << b;
    }
    // The undefined bytes are the control characters of the same code.
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(cp1252::toUnicode(b), char16_t(b));
    EXPECT_EQ(cp1252::toUnicode(0x80), u'€');
    EXPECT_EQ(cp1252::toUnicode(0x9F), u'Ÿ');
    EXPECT_EQ(cp1252::fromUnicode(u'€'), 0x80);
    // A character with no byte in the code page encodes to '?', the same as in putText.
    EXPECT_EQ(cp1252::fromUnicode(u'\x0100'), '?');
}
