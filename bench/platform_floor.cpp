/*
 * Does the least the platform can do to open and save a page. Text is converted between CP932 or
 * UTF-8 and QString, with iconv for CP932, then loaded into a QPlainTextEdit set up like the
 * editing area, or written out as bytes. Every failure prints a message and exits the process with
 * code 2, so callers never get an error result.
 */
#include "platform_floor.h"

#include <QFile>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <unistd.h>

namespace bench
{

namespace
{
// iconv reads and writes QString's storage in place, so it must use the host's byte order.
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "mh_bench: %s\n", what);
    std::exit(2);
}

// Converts size bytes at in with a fresh iconv descriptor; returns how many
// bytes it wrote to out.
std::size_t convert(const char* to, const char* from, const char* in, std::size_t size, char* out,
                    std::size_t capacity)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        fail("iconv has no CP932");
    char* input = const_cast<char*>(in);
    char* output = out;
    std::size_t inLeft = size;
    std::size_t outLeft = capacity;
    // One call converts the whole input, so the output buffer must already be large enough; any
    // error ends the process.
    const std::size_t status = iconv(cd, &input, &inLeft, &output, &outLeft);
    iconv_close(cd);
    if (status == std::size_t(-1))
        fail("the sample page does not convert");
    return capacity - outLeft;
}
} // namespace

QString decodeCodePage(const QByteArray& bytes)
{
    // Each CP932 byte gives at most one UTF-16 unit, so a buffer of size units is enough; 10 bytes
    // get room for 10 units, that is 20 bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    const std::size_t written =
        convert(kUtf16, "CP932", bytes.constData(), std::size_t(bytes.size()),
                reinterpret_cast<char*>(text.data()), std::size_t(bytes.size()) * 2);
    // iconv counts bytes written, and two bytes make one QChar.
    text.truncate(qsizetype(written / 2));
    return text;
}

QByteArray encodeCodePage(QStringView text)
{
    // Each UTF-16 unit becomes at most two CP932 bytes, so 5 characters get a 10-byte buffer.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    const std::size_t written =
        convert("CP932", kUtf16, reinterpret_cast<const char*>(text.utf16()),
                std::size_t(text.size()) * 2, bytes.data(), std::size_t(bytes.size()));
    bytes.truncate(qsizetype(written));
    return bytes;
}

void setUpLikeTheEditingArea(QPlainTextEdit& edit)
{
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setMouseTracking(true);
    edit.viewport()->setMouseTracking(true);
}

void floorOpen(QPlainTextEdit& edit, const QString& path, PageEncoding encoding)
{
    QString text;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("cannot read the sample page");
        const QByteArray bytes = file.readAll();
        text = encoding == PageEncoding::Utf8 ? QString::fromUtf8(bytes) : decodeCodePage(bytes);
    }
    edit.setPlainText(text);
}

void writeBytes(const QString& path, const QByteArray& bytes, bool syncToDisk)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        fail("cannot write a scratch file");
    // Syncing is optional; floorSave passes false, so its timing leaves out the disk sync.
    if (syncToDisk && ::fdatasync(file.handle()) != 0)
        fail("cannot sync a scratch file");
}

void floorSave(const QPlainTextEdit& edit, const QString& path, PageEncoding encoding)
{
    const QString text = edit.toPlainText();
    writeBytes(path, encoding == PageEncoding::Utf8 ? text.toUtf8() : encodeCodePage(text), false);
}

} // namespace bench
