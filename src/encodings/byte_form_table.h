#pragma once

#include "editor/page_format.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mh
{

// The kinds of byte form a character can have in code page 932 and EUC-JP;
// ByteForms::preferredKinds has bit (1 << kind) for each.
enum class FormKind : std::uint8_t {
    Jis,            // JIS X 0208 (and X 0212 in EUC-JP)
    NecRow13,       // 87 in code page 932, AD in EUC-JP
    NecSelectedIbm, // ED and EE in code page 932, F9 to FC in EUC-JP
    Ibm,            // FA to FC in code page 932, 8F F3 and 8F F4 in EUC-JP
};

// Every character that has more than one byte form reading back as itself
// in code page 932 or EUC-JP, with all its forms: the standard one (the one
// the round-trip table writes) and the others; and EUC-JP's NEC-selected IBM
// characters that have no standard form there. EUC-JP's NEC-selected IBM rows
// F9 to FC, which glibc reads as private use, are read as the same rows of
// code page 932 (ED and EE) are.
class ByteFormTable
{
public:
    struct Form {
        char16_t unit = 0;
        std::uint8_t size = 0;
        char bytes[3] = {};
        FormKind kind = FormKind::Jis;
        bool standard = false;
    };

    // The table of code page 932 or EUC-JP, built on first use; null for the
    // other encodings and when a converter is missing.
    static const ByteFormTable* of(TextEncoding encoding);

    // The form the bytes at the start of sequence are, when its character has
    // more than one; null otherwise. sequence holds one whole character.
    const Form* formOf(QByteArrayView sequence) const;

    bool hasForms(char16_t unit) const { return m_hasForms[unit]; }
    // The forms of a character that has more than one, the standard first
    // when it has one.
    const Form* formsBegin(char16_t unit) const;
    const Form* formsEnd(char16_t unit) const;

    // The forms a file's bytes used, for its page's format: see ByteForms.
    // text is what the bytes decode to; only when it holds a character with
    // more than one form are the bytes read. mixed says that some character
    // came in more than one form, and so will be written in its standard one.
    ByteForms formsUsedIn(QByteArrayView bytes, QStringView text, bool& mixed) const;

    // For each character whose form on save is not the standard one, the
    // bytes to write: the file's own, or a form of a preferred kind.
    std::unordered_map<char16_t, QByteArray> overrides(const ByteForms& forms) const;

private:
    explicit ByteFormTable(TextEncoding encoding);
    void addForm(char16_t unit, const char* bytes, std::uint8_t size, FormKind kind);
    void index();
    // The length of the character at the start of bytes: 1 to 3.
    qsizetype sequenceLength(const uchar* bytes, qsizetype left) const;

    bool m_eucJp = false;
    bool m_valid = false;
    std::vector<Form> m_forms; // grouped by character, the standard first
    std::unordered_map<char16_t, std::uint32_t> m_firstByUnit;
    std::bitset<0x10000> m_hasForms;
    // Per lead byte: the length of its character, and whether some form
    // starts with it (kHasForms).
    std::array<std::uint8_t, 256> m_leads = {};
    // A form's index by its bytes: two-byte ones, and EUC-JP's 8F xx yy by xx yy.
    std::unique_ptr<std::int16_t[]> m_byTwoBytes;
    std::unique_ptr<std::int16_t[]> m_byThreeBytes;
};

} // namespace mh
