/*
 * Checks FrameCodec, which wraps each CBOR map in a frame of a four-byte big-endian body length
 * and the encoded map, and rebuilds maps from a byte stream that arrives in arbitrary chunks. The
 * tests build streams with FrameCodec::encode or with frameOf, push them through feed, and collect
 * finished maps with hasMessage and takeMessage. A codec that refuses a frame keeps an error and
 * fails every later feed until reset, but keeps the maps it finished before the bad frame. The
 * adjustable frame size limit, the pending byte count and how texts and other CBOR values survive
 * are checked as well.
 */
#include "framecodec.h"
#include "testrunner.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTest>
#include <QtEndian>

#include <limits>

namespace {
// Builds a typical request map whose provider text is non-ASCII, so every frame carries multi-byte
// UTF-8.
QCborMap message(qint64 id, const QByteArray &blob = QByteArray())
{
    QCborMap map;
    map.insert(QLatin1String("id"), id);
    map.insert(QLatin1String("op"), QStringLiteral("open"));
    map.insert(QLatin1String("provider"), QStringLiteral("pYg 员工"));
    // With an empty blob the key is left out entirely, so message(1) holds three keys and
    // message(2, bytes) holds four.
    if (!blob.isEmpty())
        map.insert(QLatin1String("blob"), blob);
    return map;
}

// Wraps arbitrary body bytes in a header without checking them, so tests can send bodies that
// encode would never produce. An empty body gives just the four bytes 00000000.
QByteArray frameOf(const QByteArray &body)
{
    QByteArray frame(4, Qt::Uninitialized);
    // The header holds the body size as an unsigned 32-bit big-endian number: a body of 5 bytes
    // gets the header 00 00 00 05.
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// Takes every map the codec has finished so far, in arrival order, and leaves hasMessage false.
QVector<QCborMap> drain(FrameCodec &codec)
{
    QVector<QCborMap> messages;
    while (codec.hasMessage())
        messages.append(codec.takeMessage());
    return messages;
}
}

class TestFrameCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The header value 5 counts only the body bytes after it, not the four header bytes.
    void encodesLengthBigEndianBeforeTheMap()
    {
        QCborMap map;
        map.insert(QLatin1String("id"), 1);
        // a1: map of one pair, 62 'i' 'd': text of two bytes, 01: the integer
        QCOMPARE(FrameCodec::encode(map).toHex(), QByteArray("00000005a1626964" "01"));
    }

    // A chunk size of 3 cuts the first header after three of its four bytes; 0 stands for the
    // whole stream at once (see the step computed below).
    void decodesWhateverTheChunking_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("split inside the header") << 3;
        QTest::newRow("frames split across chunks") << 7;
        QTest::newRow("large uneven chunks") << 4093;
        QTest::newRow("all frames in one chunk") << 0;
    }
    void decodesWhateverTheChunking()
    {
        QFETCH(int, chunkSize);
        // a frame longer than 64 KiB makes sure the length uses all four bytes
        const QVector<QCborMap> sent = {message(1), message(2, QByteArray(70000, 'x')), QCborMap(), message(3)};
        QByteArray stream;
        for (const QCborMap &map : sent)
            stream += FrameCodec::encode(map);

        FrameCodec codec;
        QVector<QCborMap> received;
        // A chunk size of 0 turns into the stream's length, so the loop runs once with every frame
        // in one feed.
        const qsizetype step = chunkSize == 0 ? stream.size() : chunkSize;
        for (qsizetype pos = 0; pos < stream.size(); pos += step) {
            // feed accepts every chunk of a valid stream, including one that ends inside a header.
            // Draining after each feed collects maps in the order they are completed.
            QVERIFY(codec.feed(stream.mid(pos, step)));
            received += drain(codec);
        }
        QCOMPARE(received, sent);
        // Nothing may stay buffered after the last chunk; a leftover count would mean a frame was
        // only partly consumed.
        QCOMPARE(codec.pendingBytes(), qsizetype(0));
        QVERIFY(!codec.hasError());
    }

    // missing counts bytes held back from the end: 1 leaves the header and all but one body byte,
    // "whole body" sends exactly the four header bytes, and "part of the header" sends only the
    // first two bytes.
    void waitsForTheRestOfATruncatedFrame_data()
    {
        QTest::addColumn<int>("missing");
        QTest::newRow("last byte of the body") << 1;
        QTest::newRow("whole body") << int(FrameCodec::encode(message(7)).size() - FrameCodec::HeaderSize);
        QTest::newRow("part of the header") << int(FrameCodec::encode(message(7)).size() - 2);
    }
    void waitsForTheRestOfATruncatedFrame()
    {
        QFETCH(int, missing);
        const QByteArray frame = FrameCodec::encode(message(7));
        FrameCodec codec;
        QVERIFY(codec.feed(frame.left(frame.size() - missing)));
        QVERIFY(!codec.hasMessage());
        QVERIFY(!codec.hasError());
        // The pending count equals everything fed so far, so partial headers are kept as well as
        // partial bodies.
        QCOMPARE(codec.pendingBytes(), frame.size() - missing);
        // Feeding just the missing suffix completes the frame; the prefix must not be fed again.
        QVERIFY(codec.feed(frame.right(missing)));
        QVERIFY(codec.hasMessage());
        QCOMPARE(codec.takeMessage(), message(7));
    }

    void refusesBadFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray huge(4, Qt::Uninitialized);
        // A header announcing DefaultMaxFrameSize + 1 is refused from the header alone, before any
        // body byte arrives.
        qToBigEndian(quint32(FrameCodec::DefaultMaxFrameSize + 1), huge.data());
        QTest::newRow("length over the limit, no body yet") << huge << "exceeds the limit";
        QTest::newRow("largest length there is") << QByteArray::fromHex("ffffffff") << "exceeds the limit";
        // A length of zero is within the limit, but zero bytes are not a CBOR value.
        QTest::newRow("empty body") << frameOf(QByteArray()) << "not valid CBOR";
        QTest::newRow("array body") << frameOf(QCborValue(QCborArray{1, 2}).toCbor()) << "not a CBOR map";
        QTest::newRow("integer body") << frameOf(QCborValue(5).toCbor()) << "not a CBOR map";
        QTest::newRow("text body") << frameOf(QCborValue(QStringLiteral("id")).toCbor()) << "not a CBOR map";
        // The error text counts the trailing bytes, here 1.
        QTest::newRow("byte after the map") << frameOf(message(1).toCborValue().toCbor() + '\x01') << "1 bytes after its map";
        QTest::newRow("second map in the frame") << frameOf(message(1).toCborValue().toCbor() + message(2).toCborValue().toCbor()) << "after its map";
        // a1 announces one pair; the frame ends after the key
        QTest::newRow("map cut short inside the frame") << frameOf(QByteArray::fromHex("a1626964")) << "not valid CBOR";
        // A break byte outside any container is not a CBOR value on its own.
        QTest::newRow("break without a container") << frameOf(QByteArray::fromHex("ff")) << "not valid CBOR";
        // a1 61 78: a map whose key "x" has for value 100000 nested one-element arrays
        QTest::newRow("arrays nested 100000 deep")
            << frameOf(QByteArray::fromHex("a16178") + QByteArray(100000, '\x81') + QByteArray::fromHex("01")) << "nested deeper";
        QTest::newRow("tags nested 100000 deep")
            << frameOf(QByteArray::fromHex("a16178") + QByteArray(100000, '\xc6') + QByteArray::fromHex("01")) << "nested deeper";
        // 7b: text string with an eight-byte length, here 64 GiB, in a frame of a few bytes
        QTest::newRow("text longer than the frame") << frameOf(QByteArray::fromHex("a161787b0000001000000000") + "xx")
                                                    << "not valid CBOR";
        // Bad UTF-8 in a text is reported with its own message, apart from structurally broken
        // CBOR.
        QTest::newRow("text that is not UTF-8") << frameOf(QByteArray::fromHex("a1617862c328")) << "not UTF-8";
    }
    void refusesBadFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        FrameCodec codec;
        // feed returns false for the chunk holding the bad frame and leaves the error readable
        // through hasError and errorString.
        QVERIFY(!codec.feed(bytes));
        QVERIFY(codec.hasError());
        // On failure the actual error text is printed next to the expected fragment.
        QVERIFY2(codec.errorString().contains(error), qPrintable(codec.errorString()));
        QVERIFY(!codec.hasMessage());
        // the stream cannot be trusted after a bad frame, not even a good frame behind it
        QVERIFY(!codec.feed(FrameCodec::encode(message(9))));
        QVERIFY(!codec.hasMessage());
        QVERIFY(codec.hasError());
    }

    // Qt's own CBOR decoder drops a U+FEFF that begins a text; every text must cross as it is.
    void textsCrossAsTheyAre_data()
    {
        // Each text goes into a value, into an array, into a nested map and in as a key, so every
        // place a string can appear in a message is covered.
        QTest::addColumn<QString>("text");
        const QChar bom(0xfeff);
        QTest::newRow("leading U+FEFF") << bom + QStringLiteral("x");
        QTest::newRow("U+FEFF alone") << QString(bom);
        QTest::newRow("two leading U+FEFF") << QString(bom) + bom + QStringLiteral("张三");
        QTest::newRow("U+FEFF inside") << QStringLiteral("a") + bom + QStringLiteral("b");
        // A character outside the BMP is a surrogate pair in QString and four bytes in UTF-8.
        QTest::newRow("outside the BMP") << QStringLiteral("𠀋x");
        // The repeated text is about 12000 UTF-8 bytes, so its CBOR length needs more than a
        // one-byte header.
        QTest::newRow("long") << bom + QStringLiteral("工作").repeated(2000);
    }
    void textsCrossAsTheyAre()
    {
        QFETCH(QString, text);
        QCborMap sent = message(3);
        sent.insert(QLatin1String("text"), text);
        sent.insert(QLatin1String("list"), QCborArray{text, QCborMap{{QLatin1String("inner"), text}}});
        // Used as a key, the text must survive unchanged too, or received.value(text) below would
        // find nothing.
        sent.insert(text, 1); // as a key
        FrameCodec codec;
        QVERIFY(codec.feed(FrameCodec::encode(sent)));
        const QCborMap received = codec.takeMessage();
        QCOMPARE(received.value(QLatin1String("text")).toString(), text);
        QCOMPARE(received.value(QLatin1String("list")).toArray().at(0).toString(), text);
        QCOMPARE(received.value(QLatin1String("list")).toArray().at(1).toMap().value(QLatin1String("inner")).toString(), text);
        QCOMPARE(received.value(text).toInteger(), 1);
        // The comparison of the whole map catches any difference the checks above do not reach.
        QCOMPARE(received, sent);
    }

    void otherValuesCrossAsQtReadsThem()
    {
        // A blob holding bytes 00 and ff shows that byte strings are not treated as text.
        QCborMap sent = message(8, QByteArray("\x00\xff", 2));
        sent.insert(QLatin1String("big"), QCborValue(std::numeric_limits<qint64>::min()));
        sent.insert(QLatin1String("real"), 2.5);
        sent.insert(QLatin1String("flags"), QCborArray{true, false, QCborValue(), QCborValue(QCborValue::Undefined)});
        sent.insert(QLatin1String("when"), QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("2024-01-02T03:04:05")));
        sent.insert(QLatin1String("tagged"), QCborValue(QCborTag(1234), QStringLiteral("x")));
        FrameCodec codec;
        QVERIFY(codec.feed(FrameCodec::encode(sent)));
        const QCborMap received = codec.takeMessage();
        // The expected map is whatever Qt's own decoder reads back from the bytes of sent, not
        // sent itself, so the codec has to agree with that reading.
        QCOMPARE(received, QCborValue::fromCbor(sent.toCborValue().toCbor()).toMap());
        // A value tagged as a date-time text comes back as a date-time.
        QVERIFY(received.value(QLatin1String("when")).isDateTime());
    }

    void keepsFramesDecodedBeforeABadOne()
    {
        FrameCodec codec;
        // Three frames in one feed: valid, an integer body, valid. feed fails, only the first map
        // is available, and the third is never decoded even though its bytes arrived.
        QVERIFY(!codec.feed(FrameCodec::encode(message(1)) + frameOf(QCborValue(5).toCbor()) + FrameCodec::encode(message(2))));
        QCOMPARE(drain(codec), QVector<QCborMap>{message(1)});
    }

    void limitIsSettableAndInclusive_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly the limit") << 0 << true;
        QTest::newRow("one byte over") << 1 << false;
    }
    void limitIsSettableAndInclusive()
    {
        QFETCH(int, extra);
        QFETCH(bool, accepted);
        const QByteArray frame = FrameCodec::encode(message(4, QByteArray(100, 'z')));
        FrameCodec codec;
        // The limit counts the body only: with a frame of N bytes, a limit of N - 4 accepts it and
        // N - 5 refuses it, so the limit is inclusive.
        codec.setMaxFrameSize(frame.size() - FrameCodec::HeaderSize - extra);
        QCOMPARE(codec.feed(frame), accepted);
        QCOMPARE(codec.hasMessage(), accepted);
    }

    void resetClearsTheErrorAndPendingBytes()
    {
        FrameCodec codec;
        // The largest possible length puts the codec into the over-limit error.
        QVERIFY(!codec.feed(QByteArray::fromHex("ffffffff")));
        codec.reset();
        QVERIFY(!codec.hasError());
        // Three bytes are less than a header, so they stay pending.
        QVERIFY(codec.feed(FrameCodec::encode(message(5)).left(3)));
        // reset also drops these pending bytes; otherwise the next frame would be read behind them
        // and its header misaligned.
        codec.reset();
        QCOMPARE(codec.pendingBytes(), qsizetype(0));
        QVERIFY(codec.feed(FrameCodec::encode(message(6))));
        QCOMPARE(drain(codec), QVector<QCborMap>{message(6)});
    }
};
LUMO_TEST(TestFrameCodec)
#include "tst_framecodec.moc"
