/*
 * Reads, writes and encodes fixture files for tests: a failed read yields a marker instead of
 * bytes, a failed write fails the running test.
 */
#include "support/test_files.h"

#include "encodings/document_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray encodedText(const QString& text, mh::TextEncoding encoding)
{
    mh::PageFormat format;
    format.encoding = encoding;
    // No closing break, so the bytes are exactly the text's, with nothing appended.
    format.finalLineBreak = false;
    const mh::EncodedDocument result = mh::encodeDocument(text, format);
    if (result.error)
        qFatal("fixture text not encodable");
    return result.bytes;
}
