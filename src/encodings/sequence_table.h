#pragma once

#include "editor/page_format.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace mh
{

class IconvConverter;

// How the page codec reads a sequence the converter refuses: another byte
// form of a character that has several, or (EUC-JP) a character of its
// extension whose bytes are these very ones; nothing when neither holds.
std::optional<char16_t> readRefusedSequence(QByteArrayView sequence, TextEncoding encoding,
                                            IconvConverter& extension);

// Every byte sequence of code page 932 or EUC-JP with the character it reads
// as, as the page codec reads it (the converter first, then
// readRefusedSequence): both encodings are stateless, so a text reads
// exactly when each of its sequences does, and reading it is one table
// lookup a character. Built from the converter on first use.
class SequenceTable
{
public:
    // Null for the other encodings, or when the converter is missing.
    static const SequenceTable* of(TextEncoding encoding);

    // Where the first sequence that does not read starts; -1 when all do.
    qsizetype firstUnreadable(QByteArrayView bytes) const;
    // The text of bytes that read (see firstUnreadable); a sequence that
    // does not read gives U+FFFD.
    QString read(QByteArrayView bytes) const;

private:
    explicit SequenceTable(TextEncoding encoding);
    // The sequence's length and character at `at`; 0 when it does not read.
    int step(const uchar* bytes, qsizetype left, char16_t* unit) const;

    TextEncoding m_encoding;
    bool m_valid = false;
    // A single byte's character, kLead for a byte that starts a longer
    // sequence, kNone for a byte that reads as nothing.
    std::array<char16_t, 256> m_single{};
    // Two bytes (lead << 8 | trail); EUC-JP's three (8F, then the two after
    // it) in the second table; kNone for none.
    std::unique_ptr<std::array<char16_t, 0x10000>> m_double;
    std::unique_ptr<std::array<char16_t, 0x10000>> m_triple;
    // The same answers for checking alone, small enough to stay in the
    // processor's first cache: each byte's kind, and one bit a pair.
    enum Kind : uchar { Reads, Unread, LeadOfTwo, LeadOfThree };
    std::array<uchar, 256> m_kind{};
    std::array<quint64, 0x10000 / 64> m_pairReads{};
};

} // namespace mh
