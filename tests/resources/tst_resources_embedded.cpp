// The embedded files as the program finds them: this executable links navak_resources alone, so it also
// shows that the static library's resources register themselves without any call from the program.

#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QObject>
#include <QResource>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <memory>
#include <utility>
#include <vector>

namespace {

struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&handle); }
    ~FreeTypeLibrary() { FT_Done_FreeType(handle); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

using Face = std::unique_ptr<FT_FaceRec, decltype(&FT_Done_Face)>;

bool HasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// What a phone needs to show Persian from this one file: Latin, the Arabic letters with the Persian ones,
// Persian digits, the zero-width non-joiner, and the presentation forms for phones that shape text by
// mapping letters to their joined forms instead of reading GSUB.
std::vector<std::pair<char32_t, char32_t>> RequiredCoverage()
{
    return {
        {0x0020, 0x007E},  // Basic Latin
        {0x0621, 0x063A}, {0x0641, 0x064A},  // Arabic letters
        {0x067E, 0x067E}, {0x0686, 0x0686}, {0x0698, 0x0698},  // پ چ ژ
        {0x06A9, 0x06A9}, {0x06AF, 0x06AF}, {0x06CC, 0x06CC},  // ک گ ی
        {0x06F0, 0x06F9},  // Persian digits
        {0x200C, 0x200C},  // zero-width non-joiner
        {0xFE80, 0xFEFC},  // joined forms of the Arabic letters
        {0xFB56, 0xFB59}, {0xFB7A, 0xFB7D}, {0xFB8A, 0xFB8B},  // joined پ چ ژ
        {0xFB8E, 0xFB95}, {0xFBFC, 0xFBFF},  // joined ک گ ی
    };
}

QByteArray Embedded(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Average brightness of a button's face, away from its rim and glyph edges.
double Brightness(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < 5; ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    return sum / count;
}

// Walks the JPEG's segments to its frame header: the marker tells baseline from progressive.
struct JpegFrame {
    bool jfif = false;
    int marker = 0;
    int components = 0;
};

JpegFrame ReadJpegFrame(const QByteArray& bytes)
{
    JpegFrame frame;
    frame.jfif = bytes.mid(6, 5) == QByteArray("JFIF\0", 5);
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const int marker = uchar(bytes[at + 1]);
        const int length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        if (marker >= 0xC0 && marker <= 0xC3 && at + 9 < bytes.size()) {
            frame.marker = marker;
            frame.components = uchar(bytes[at + 9]);
            break;
        }
        at += 2 + length;
    }
    return frame;
}

}  // namespace

class TestResourcesEmbedded : public QObject {
    Q_OBJECT

private slots:
    void payloadFont_data()
    {
        QTest::addColumn<QString>("path");
        for (int n = 1; n <= 5; ++n) {
            const QString path = QStringLiteral(":/FIL/FONT0%1").arg(n);
            QTest::newRow(qPrintable(path)) << path;
        }
    }

    void payloadFont()
    {
        QFETCH(QString, path);
        const QResource resource(path);
        QVERIFY2(resource.isValid(), qPrintable(path + QStringLiteral(" is not embedded")));
        // The installer copies QResource::data() as it stands; compressed, that would be zlib bytes.
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        QVERIFY(resource.size() > 12);
        const auto* bytes = resource.data();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 4), QByteArray("\x00\x01\x00\x00", 4));

        FreeTypeLibrary library;
        QVERIFY(library.handle);
        FT_Face raw = nullptr;
        QCOMPARE(FT_New_Memory_Face(library.handle, bytes, FT_Long(resource.size()), 0, &raw), FT_Err_Ok);
        const Face face(raw, &FT_Done_Face);
        QVERIFY(FT_IS_SFNT(face.get()));
        QVERIFY2(HasTable(face.get(), TTAG_glyf), "no TrueType outlines");
        QVERIFY2(!HasTable(face.get(), TTAG_CFF), "PostScript outlines");
        QVERIFY2(HasTable(face.get(), TTAG_GSUB), "no glyph substitution for Arabic-script shaping");

        QStringList missing;
        for (const auto& [first, last] : RequiredCoverage())
            for (char32_t c = first; c <= last; ++c)
                if (FT_Get_Char_Index(face.get(), c) == 0)
                    missing << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("unmapped: ") + missing.join(u' ')));
    }

    void payloadsAreFiveDifferentFonts()
    {
        QSet<QByteArray> digests;
        for (int n = 1; n <= 5; ++n)
            digests << QCryptographicHash::hash(Embedded(QStringLiteral(":/FIL/FONT0%1").arg(n)),
                                                QCryptographicHash::Sha256);
        QCOMPARE(digests.size(), 5);
    }

    void picture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qsizetype>("bytes");  // -1: any
        QTest::addColumn<QString>("normal");  // for hover and pressed pictures: the picture they vary
        QTest::addColumn<int>("brighter");  // +1 lighter than normal, -1 darker, 0 no comparison

        const QSize button(21, 21);
        for (const char* name : {"close", "about", "minimise"}) {
            const QString normal = QStringLiteral(":/buttons/%1.bmp").arg(QLatin1String(name));
            const QString over = QStringLiteral(":/buttons/%1-over.bmp").arg(QLatin1String(name));
            const QString down = QStringLiteral(":/buttons/%1-down.bmp").arg(QLatin1String(name));
            QTest::newRow(qPrintable(normal))
                << normal << QByteArray("bmp") << button << qsizetype(1398) << QString() << 0;
            QTest::newRow(qPrintable(over)) << over << QByteArray("bmp") << button << qsizetype(1398) << normal << 1;
            QTest::newRow(qPrintable(down)) << down << QByteArray("bmp") << button << qsizetype(1398) << normal << -1;
        }
        QTest::newRow("help") << QStringLiteral(":/pictures/help.jpg") << QByteArray("jpeg") << QSize(153, 150)
                              << qsizetype(-1) << QString() << 0;
        QTest::newRow("help2") << QStringLiteral(":/pictures/help2.jpg") << QByteArray("jpeg") << QSize(169, 134)
                               << qsizetype(-1) << QString() << 0;
        QTest::newRow("icon") << QStringLiteral(":/icons/navak.png") << QByteArray("png") << QSize(32, 32)
                              << qsizetype(-1) << QString() << 0;
    }

    void picture()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(qsizetype, bytes);
        QFETCH(QString, normal);
        QFETCH(int, brighter);

        const QByteArray data = Embedded(path);
        QVERIFY2(!data.isEmpty(), qPrintable(path + QStringLiteral(" is not embedded")));
        if (bytes >= 0)
            QCOMPARE(data.size(), bytes);

        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), size);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);

        if (format == "bmp") {
            QCOMPARE(qFromLittleEndian<quint16>(data.constData() + 28), quint16(24));  // bits per pixel
            // Corners outside the rounded square take the title strip's sky blue, so no seam shows.
            for (const QPoint corner : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 20), QPoint(20, 20)})
                QCOMPARE(QColor(image.pixel(corner)), QColor(166, 202, 240));
        }
        if (format == "jpeg") {
            const JpegFrame frame = ReadJpegFrame(data);
            QVERIFY(frame.jfif);
            QCOMPARE(frame.marker, 0xC0);  // baseline
            QCOMPARE(frame.components, 3);
        }
        if (brighter != 0) {
            const QImage reference(normal);
            QVERIFY(!reference.isNull());
            if (brighter > 0)
                QVERIFY(Brightness(image) > Brightness(reference) + 8);
            else
                QVERIFY(Brightness(image) < Brightness(reference) - 8);
        }
    }
};

QTEST_GUILESS_MAIN(TestResourcesEmbedded)
#include "tst_resources_embedded.moc"
