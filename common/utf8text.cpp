#include "utf8text.h"

#include <QStringDecoder>

QString Utf8Text::decode(QByteArrayView utf8, bool *valid)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}
