#include "scriptlinereader.h"

#include <stdexcept>

namespace {
constexpr qint64 BlockBytes = 1 << 20;
}

bool ScriptLineReader::open(const QString &fileName)
{
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    m_lines = 0;
    char last = '\n';
    while (!m_file.atEnd()) {
        const QByteArray block = m_file.read(BlockBytes);
        if (block.isEmpty())
            break;
        m_lines += int(block.count('\n'));
        last = block.back();
        // decode() is lazy: the text must be made for the decoder to see the bytes
        if (!utf8.hasError()) {
            const QString text = utf8.decode(block);
            Q_UNUSED(text)
        }
    }
    if (m_file.error() != QFileDevice::NoError)
        return false;
    // the newline ending the last line makes no line of its own
    if (last != '\n')
        ++m_lines;
    const bool gb18030 = utf8.hasError() && QStringDecoder("GB18030").isValid();
    m_decoder = gb18030 ? QStringDecoder("GB18030") : QStringDecoder(QStringDecoder::Utf8);
    return m_file.seek(0);
}

bool ScriptLineReader::next(QString *line)
{
    if (m_file.atEnd())
        return false;
    const QByteArray bytes = m_file.readLine();
    // a file that stops being readable half-way must not count as read to its end
    if (m_file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(m_file.errorString()).toStdString());
    *line = m_decoder.decode(bytes);
    if (line->endsWith(QLatin1Char('\n')))
        line->chop(1);
    if (line->endsWith(QLatin1Char('\r')))
        line->chop(1);
    return true;
}
