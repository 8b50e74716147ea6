/*
 * Builds, once per encoding, a table of the characters that code page 932 or EUC-JP can write in
 * more than one byte form. It decodes every two- and three-byte sequence through iconv and keeps
 * each character whose forms include the round-trip table's standard bytes. The constructor
 * gathers forms with addForm, then groups and filters them; index() then builds the lookups by
 * bytes and by unit, so the vector's order must be final before it runs. formsUsedIn records which
 * forms a file's bytes used, and overrides turns that record into the bytes to write on save.
 */
#include "encodings/byte_form_table.h"

#include "encodings/iconv_converter.h"
#include "encodings/round_trip_table.h"

#include <QChar>

#include <algorithm>
#include <bitset>

namespace mh
{

namespace
{

// Marks a slot of m_byTwoBytes or m_byThreeBytes that no form fills.
constexpr int kNoForm = -1;
// Each m_leads entry holds the sequence length (1 to 3) in its low two bits and kHasForms in its
// top bit.
constexpr std::uint8_t kLengthBits = 0x03;
constexpr std::uint8_t kHasForms = 0x80;

// The one unit the bytes decode to from the initial state, or 0.
char16_t decodeOne(IconvConverter& decoder, const char* bytes, size_t size)
{
    // Each probe starts from the initial state, whatever the previous conversion left behind.
    decoder.reset();
    char16_t back[2] = {};
    const char* in = bytes;
    size_t inLeft = size;
    char* out = reinterpret_cast<char*>(back);
    size_t outLeft = sizeof back;
    // Rejects a failure, leftover input, or output other than exactly one unit.
    if (decoder.convert(in, inLeft, out, outLeft) == kIconvFailed || inLeft != 0 ||
        out != reinterpret_cast<char*>(back + 1))
        return 0;
    // Private use stands for user-defined characters, which have one form.
    if (QChar::isSurrogate(back[0]) || (back[0] >= 0xE000 && back[0] <= 0xF8FF))
        return 0;
    return back[0];
}

// Sorts a code page 932 form by its lead byte, following FormKind's ranges; every other lead
// counts as Jis.
FormKind cp932Kind(uchar lead)
{
    if (lead == 0x87)
        return FormKind::NecRow13;
    if (lead == 0xED || lead == 0xEE)
        return FormKind::NecSelectedIbm;
    if (lead >= 0xFA)
        return FormKind::Ibm;
    return FormKind::Jis;
}

// The code page 932 bytes of row ku, cell ten of the JIS X 0208 layout.
void shiftJisOf(int ku, int ten, char bytes[2])
{
    // For example, ku 1, ten 1 gives 81 40 and ku 2, ten 1 gives 81 9F. On odd rows, ten 64 and
    // above skip one trail byte, so ten 63 gives 7E and ten 64 gives 80.
    bytes[0] = char(((ku - 1) >> 1) + (ku <= 62 ? 0x81 : 0xC1));
    if (ku % 2 == 1)
        bytes[1] = char(ten + 0x3F + (ten >= 64 ? 1 : 0));
    else
        bytes[1] = char(ten + 0x9E);
}

} // namespace

ByteFormTable::ByteFormTable(TextEncoding encoding)
    : m_eucJp(encoding == TextEncoding::EucJp), m_byTwoBytes(new std::int16_t[0x10000]),
      m_byThreeBytes(new std::int16_t[0x10000])
{
    // These are filled before any early return, so a failed build leaves m_valid false and of()
    // returns null.
    std::fill_n(m_byTwoBytes.get(), 0x10000, std::int16_t(kNoForm));
    std::fill_n(m_byThreeBytes.get(), 0x10000, std::int16_t(kNoForm));
    const RoundTripTable* table = RoundTripTable::of(encoding);
    IconvConverter cp932(iconvTextName(), iconvName(TextEncoding::ShiftJis));
    if (!table || !cp932.isValid())
        return;
    // Every lead from 81 to FC except A0 to DF, paired with every trail from 40 to FC; any pair
    // that decodes to one non-private unit becomes a candidate form.
    if (!m_eucJp) {
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead <= 0xDF)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[2] = {char(lead), char(trail)};
                if (const char16_t unit = decodeOne(cp932, bytes, 2))
                    addForm(unit, bytes, 2, cp932Kind(uchar(lead)));
            }
        }
    } else {
        IconvConverter plain(iconvTextName(), iconvName(TextEncoding::EucJp));
        IconvConverter extension(iconvTextName(), iconvEucJpExtensionName());
        if (!plain.isValid() || !extension.isValid())
            return;
        // For each row and cell, both the two-byte form xx yy and the three-byte form 8F xx yy are
        // tried.
        for (int row = 0xA1; row <= 0xFE; ++row) {
            for (int cell = 0xA1; cell <= 0xFE; ++cell) {
                const char bytes[3] = {'\x8F', char(row), char(cell)};
                char16_t unit = decodeOne(plain, bytes + 1, 2);
                FormKind kind = row == 0xAD ? FormKind::NecRow13 : FormKind::Jis;
                if (!unit && row >= 0xF9 && row <= 0xFC) {
                    // glibc has no reading of its own for these rows.
                    char shiftJis[2];
                    // Row F9 is JIS row 89, which shiftJisOf writes with lead (88 >> 1) + C1 = ED;
                    // row FC is 92, which gives EE.
                    shiftJisOf(row - 0xA0, cell - 0xA0, shiftJis);
                    unit = decodeOne(cp932, shiftJis, 2);
                    kind = FormKind::NecSelectedIbm;
                } else if (!unit) {
                    // The extension converter reads what the plain one refuses.
                    unit = decodeOne(extension, bytes + 1, 2);
                }
                if (unit)
                    addForm(unit, bytes + 1, 2, kind);
                char16_t far = decodeOne(plain, bytes, 3);
                const FormKind farKind = row >= 0xF3 ? FormKind::Ibm : FormKind::Jis;
                if (!far)
                    far = decodeOne(extension, bytes, 3);
                if (far)
                    addForm(far, bytes, 3, farKind);
            }
        }
    }
    // Keep only the characters with more than one form, one of them the
    // standard one, and put that one first; and EUC-JP's NEC-selected IBM
    // characters that it has no form of its own for (￢ and ￤, whose JIS
    // bytes read as ¬ and ¦), which are kept in the bytes the file had.
    std::stable_sort(m_forms.begin(), m_forms.end(),
                     [](const Form& a, const Form& b) { return a.unit < b.unit; });
    // After the stable sort, each unit's forms are adjacent and keep the order they were added in;
    // the loop takes one group [first, end) at a time.
    std::vector<Form> kept;
    for (size_t first = 0; first < m_forms.size();) {
        size_t end = first;
        while (end < m_forms.size() && m_forms[end].unit == m_forms[first].unit)
            ++end;
        // Size 0 means the round-trip table writes no bytes for this unit.
        const RoundTripTable::Bytes& standard = table->bytesOf(m_forms[first].unit);
        const auto isStandard = [&standard](const Form& form) {
            return form.size == standard.size &&
                   std::equal(form.bytes, form.bytes + form.size, standard.bytes);
        };
        const auto standardForm =
            std::find_if(m_forms.begin() + first, m_forms.begin() + end, isStandard);
        const bool hasStandard = standardForm != m_forms.begin() + end;
        const bool onlyNecSelected =
            !hasStandard && standard.size == 0 &&
            std::all_of(m_forms.begin() + first, m_forms.begin() + end,
                        [](const Form& form) { return form.kind == FormKind::NecSelectedIbm; });
        // A group whose only form is the standard one is dropped, as is a group of several forms
        // without the standard one, unless all of them are NEC-selected and there is no standard
        // form.
        if ((end - first > 1 && hasStandard) || onlyNecSelected) {
            if (hasStandard) {
                // The standard form goes first, so when it exists, bit 0 of a used mask in
                // formsUsedIn is the standard form.
                kept.push_back(*standardForm);
                kept.back().standard = true;
            }
            for (auto form = m_forms.begin() + first; form != m_forms.begin() + end; ++form) {
                if (form != standardForm)
                    kept.push_back(*form);
            }
        }
        first = end;
    }
    m_forms = std::move(kept);
    // index() stores positions in m_forms, so it must run after the final move.
    index();
    m_valid = true;
}

void ByteFormTable::addForm(char16_t unit, const char* bytes, std::uint8_t size, FormKind kind)
{
    Form form;
    form.unit = unit;
    form.size = size;
    std::copy(bytes, bytes + size, form.bytes);
    form.kind = kind;
    m_forms.push_back(form);
}

void ByteFormTable::index()
{
    // A limit of 3 lets sequenceLength report every length a lead can start.
    for (int lead = 0; lead < 256; ++lead) {
        const uchar byte = uchar(lead);
        m_leads[lead] = std::uint8_t(sequenceLength(&byte, 3));
    }
    for (size_t i = 0; i < m_forms.size(); ++i) {
        const Form& form = m_forms[i];
        // emplace keeps the first index seen for each unit, which is the start of its group.
        m_firstByUnit.emplace(form.unit, std::uint32_t(i));
        m_hasForms.set(form.unit);
        const auto* bytes = reinterpret_cast<const uchar*>(form.bytes);
        m_leads[bytes[0]] |= kHasForms;
        // Every three-byte form starts with 8F, so only its last two bytes are used as the key.
        if (form.size == 2)
            m_byTwoBytes[bytes[0] << 8 | bytes[1]] = std::int16_t(i);
        else
            m_byThreeBytes[bytes[1] << 8 | bytes[2]] = std::int16_t(i);
    }
}

// Function-local statics are built on the first call, and C++ makes that initialisation run once
// even across threads.
const ByteFormTable* ByteFormTable::of(TextEncoding encoding)
{
    const ByteFormTable* table = nullptr;
    if (encoding == TextEncoding::ShiftJis) {
        static const ByteFormTable shiftJis(TextEncoding::ShiftJis);
        table = &shiftJis;
    } else if (encoding == TextEncoding::EucJp) {
        static const ByteFormTable eucJp(TextEncoding::EucJp);
        table = &eucJp;
    }
    return table && table->m_valid ? table : nullptr;
}

const ByteFormTable::Form* ByteFormTable::formOf(QByteArrayView sequence) const
{
    const auto* bytes = reinterpret_cast<const uchar*>(sequence.data());
    int found = kNoForm;
    // Only two-byte sequences and EUC-JP's 8F xx yy can be forms; any other size gets null.
    if (sequence.size() == 2)
        found = m_byTwoBytes[bytes[0] << 8 | bytes[1]];
    else if (sequence.size() == 3 && m_eucJp && bytes[0] == 0x8F)
        found = m_byThreeBytes[bytes[1] << 8 | bytes[2]];
    return found == kNoForm ? nullptr : &m_forms[size_t(found)];
}

const ByteFormTable::Form* ByteFormTable::formsBegin(char16_t unit) const
{
    const auto first = m_firstByUnit.find(unit);
    return first == m_firstByUnit.end() ? nullptr : &m_forms[first->second];
}

const ByteFormTable::Form* ByteFormTable::formsEnd(char16_t unit) const
{
    const Form* form = formsBegin(unit);
    if (!form)
        return nullptr;
    const Form* const end = m_forms.data() + m_forms.size();
    // This is a linear walk to the end of the group, relying on the grouping that the
    // constructor's sort gave.
    while (form != end && form->unit == unit)
        ++form;
    return form;
}

qsizetype ByteFormTable::sequenceLength(const uchar* bytes, qsizetype left) const
{
    const uchar lead = bytes[0];
    qsizetype length = 1;
    // For example, EUC-JP lead 8E gives 2 and 8F gives 3; a code page 932 lead of A5 gives 1.
    if (m_eucJp) {
        if (lead == 0x8F)
            length = 3;
        else if (lead == 0x8E || lead >= 0xA1)
            length = 2;
    } else if ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) {
        length = 2;
    }
    // This keeps a truncated sequence at the end of the bytes within left.
    return std::min(length, left);
}

ByteForms ByteFormTable::formsUsedIn(QByteArrayView bytes, QStringView text, bool& mixed) const
{
    mixed = false;
    // Reading the bytes character by character is three times the cost of
    // this look at each character of the text, and few pages need it.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    if (std::none_of(units, units + text.size(), [this](char16_t unit) { return hasForms(unit); }))
        return ByteForms();
    // Per character, one bit for each of its forms the file used.
    std::unordered_map<char16_t, unsigned> used;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    // One look at a small table a character, and one at the forms only
    // after a lead byte that has some.
    for (qsizetype i = 0; i < size;) {
        // Length is always at least 1, so the scan moves forward; a sequence cut short by the end
        // of the bytes is skipped.
        const std::uint8_t lead = m_leads[data[i]];
        const qsizetype length = lead & kLengthBits;
        if ((lead & kHasForms) && i + length <= size) {
            if (const Form* form = formOf(bytes.sliced(i, length)))
                used[form->unit] |= 1u << (form - formsBegin(form->unit));
        }
        i += length;
    }
    ByteForms forms;
    unsigned chosen = 0;
    unsigned against = 0;
    for (const auto& [unit, mask] : used) {
        const Form* first = formsBegin(unit);
        const Form* end = formsEnd(unit);
        const unsigned standardBit = first->standard ? 1u : 0u;
        const size_t formsUsed = std::bitset<32>(mask).count();
        // The branch is taken when exactly one form was used and it is not the standard one. For
        // example, mask 0b100 gives mask - 1 = 0b011, whose two bits select first[2].
        if (formsUsed == 1 && mask != standardBit) {
            const Form& form = first[std::bitset<32>(mask - 1).count()];
            forms.byCharacter.insert(unit, QByteArray(form.bytes, form.size));
            chosen |= 1u << unsigned(form.kind);
            continue;
        }
        // Here the character was written only in its standard form, or in several forms, which
        // leaves it to the standard one.
        mixed = mixed || formsUsed > 1;
        // A character written in its standard form speaks against the kinds
        // of its other forms.
        for (const Form* form = first; form != end; ++form) {
            if (!form->standard)
                against |= 1u << unsigned(form->kind);
        }
    }
    // A kind is preferred only when some character chose it and no character written in its
    // standard form speaks against it.
    forms.preferredKinds = chosen & ~against;
    return forms;
}

std::unordered_map<char16_t, QByteArray> ByteFormTable::overrides(const ByteForms& forms) const
{
    std::unordered_map<char16_t, QByteArray> result;
    // A character's own bytes from the file take precedence; otherwise the first non-standard form
    // of a preferred kind is used, and the character is left out when there is neither.
    for (const auto& [unit, first] : m_firstByUnit) {
        const auto own = forms.byCharacter.constFind(unit);
        if (own != forms.byCharacter.cend()) {
            result.emplace(unit, *own);
            continue;
        }
        if (!forms.preferredKinds)
            continue;
        for (const Form* form = &m_forms[first]; form != formsEnd(unit); ++form) {
            if (!form->standard && (forms.preferredKinds & (1u << unsigned(form->kind)))) {
                result.emplace(unit, QByteArray(form->bytes, form->size));
                break;
            }
        }
    }
    return result;
}

} // namespace mh
