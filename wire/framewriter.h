#pragma once
// Builds one frame in place: room for the length, then a CBOR map written straight behind it, so that a large
// answer is never copied to put its header in front.
#include <QByteArray>
#include <QByteArrayView>
#include <QCborStreamWriter>
#include <QIODevice>

class FrameWriter {
public:
    // reserveBytes: the expected frame size, to spare the buffer its growing steps.
    explicit FrameWriter(qsizetype reserveBytes = 0);
    FrameWriter(const FrameWriter &) = delete;
    FrameWriter &operator=(const FrameWriter &) = delete;

    QCborStreamWriter &cbor() { return m_writer; }
    // Bytes already encoded as CBOR items, written as they are at the current place (inside an array of unknown
    // length: the writer counts the items of no other container).
    void appendEncoded(QByteArrayView items);
    // The frame with its length filled in; nothing may be written after this.
    QByteArray finish();

private:
    // Appends whatever is written. QBuffer resizes its array and keeps a position on every write, and the writer
    // writes every CBOR head and value separately.
    class Sink : public QIODevice {
    public:
        explicit Sink(QByteArray &bytes);
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 size) override;

    private:
        QByteArray &m_bytes;
    };

    QByteArray m_frame;
    Sink m_device;
    QCborStreamWriter m_writer;
};
