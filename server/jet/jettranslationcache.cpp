#include "jettranslationcache.h"

#include "jettokenizer.h"
#include "jettranslator.h"

using Kind = JetNode::Kind;

namespace {
// A literal taken out, in a key and in a kept translation: characters of Unicode's private use area. A text that
// holds one is translated without the cache.
constexpr QChar SlotStart(0xE000);
constexpr QChar SlotEnd(0xE001);

// The literals a shape leaves out. The rewriter treats them all alike, as one operand it does not read, except the
// number of TOP n and a double-quoted "'name'" inside an IN list; those stay part of the shape.
bool isSlot(Kind kind, bool doubleQuoted, bool afterTop)
{
    switch (kind) {
    case Kind::Number:
        return !afterTop;
    case Kind::String:
        return !doubleQuoted;
    case Kind::Date:
    case Kind::Blob:
        return true;
    default:
        return false;
    }
}

bool isBlank(Kind kind)
{
    return kind == Kind::Space || kind == Kind::Comment;
}

QString slot(int literal)
{
    return SlotStart + QString::number(literal) + SlotEnd;
}
}

JetTranslationCache::JetTranslationCache(SqlDialect dialect, int capacity)
    : m_spelling(DialectSpelling::of(dialect)), m_capacity(capacity)
{
}

QString JetTranslationCache::translate(const QString &jetSql)
{
    for (const Recent &recent : m_recent) {
        if (!recent.jetSql.isEmpty() && recent.jetSql.size() == jetSql.size()
            && (recent.jetSql.constData() == jetSql.constData() || recent.jetSql == jetSql))
            return recent.translated;
    }
    if (jetSql.contains(SlotStart) || jetSql.contains(SlotEnd))
        return JetTranslator::translate(jetSql, m_spelling.dialect);
    // a text without literals is its own key
    const auto exact = m_shapes.find(jetSql);
    if (exact != m_shapes.end()) {
        const QString translated = assemble(exact.value(), {});
        m_recent[m_nextRecent++ % m_recent.size()] = Recent{jetSql, translated};
        return translated;
    }

    // the key and the literals, read with the tokenizer's lexer without making tokens
    QVector<Literal> literals;
    QString key;
    key.reserve(jetSql.size());
    bool afterTop = false;
    JetTokenizer::scan(jetSql, [&](Kind kind, qsizetype start, qsizetype end, bool doubleQuoted) {
        const QStringView token = QStringView(jetSql).mid(start, end - start);
        if (isSlot(kind, doubleQuoted, afterTop)) {
            literals << literalOf(token, kind);
            key += SlotStart;
            key += QChar(u'0' + int(kind));
            key += SlotEnd;
        } else {
            key += token;
        }
        if (!isBlank(kind))
            afterTop = kind == Kind::Word && token.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
    });
    if (literals.isEmpty())
        key = jetSql;
    else if (const auto found = m_shapes.find(key); found != m_shapes.end())
        return assemble(found.value(), literals);

    // a new shape: its tokens with each literal a placeholder, translated once
    JetNodes slotted = JetTokenizer::tokens(jetSql);
    afterTop = false;
    int literal = 0;
    for (JetNode &token : slotted) {
        const bool blank = token.isBlank();
        const bool top = token.isWord("top");
        if (isSlot(token.kind, token.doubleQuoted, afterTop))
            token = JetNode::raw(slot(literal++));
        if (!blank)
            afterTop = top;
    }
    const QString translated = JetTranslator::translate(slotted, m_spelling.dialect);
    Shape shape;
    for (qsizetype from = 0;;) {
        const qsizetype start = translated.indexOf(SlotStart, from);
        if (start < 0) {
            shape.pieces << Piece{translated.mid(from), -1};
            break;
        }
        const qsizetype end = translated.indexOf(SlotEnd, start);
        shape.pieces << Piece{translated.mid(from, start - from), translated.mid(start + 1, end - start - 1).toInt()};
        from = end + 1;
    }
    makeRoom();
    return assemble(m_shapes.insert(key, shape).value(), literals);
}

JetTranslationCache::Literal JetTranslationCache::literalOf(QStringView token, Kind kind) const
{
    switch (kind) {
    case Kind::String: {
        // as written, unless it holds a date, which is written in the stored form
        const QStringView inner = token.mid(1, token.size() - 2);
        if (inner.size() >= 8 && inner.size() <= 22 && inner.front().isDigit() && inner.count(QLatin1Char('-')) == 2) {
            JetNode string;
            string.kind = kind;
            string.value = JetTokenizer::stringValue(token);
            return Literal{token, JetTranslator::literal(string, m_spelling)};
        }
        return Literal{token, QString()};
    }
    case Kind::Date: {
        JetNode date;
        date.kind = kind;
        if (!JetTokenizer::storedDate(token.mid(1, token.size() - 2).toString(), date.value))
            JetTree::syntaxError(QStringLiteral("invalid date %1").arg(token));
        return Literal{token, JetTranslator::literal(date, m_spelling)};
    }
    case Kind::Blob: {
        JetNode blob;
        blob.kind = kind;
        blob.value = token.mid(2).toString().toLower();
        return Literal{token, JetTranslator::literal(blob, m_spelling)};
    }
    default:
        return Literal{token, QString()};
    }
}

QString JetTranslationCache::assemble(Shape &shape, const QVector<Literal> &literals)
{
    shape.lastUse = ++m_clock;
    if (shape.pieces.size() == 1)
        return shape.pieces.first().text;
    qsizetype size = 0;
    for (const Piece &piece : std::as_const(shape.pieces))
        size += piece.text.size() + (piece.literal >= 0 ? literals.at(piece.literal).text().size() : 0);
    QString out;
    out.reserve(size);
    for (const Piece &piece : std::as_const(shape.pieces)) {
        out += piece.text;
        if (piece.literal >= 0)
            out += literals.at(piece.literal).text();
    }
    return out;
}

void JetTranslationCache::makeRoom()
{
    if (m_shapes.size() < m_capacity)
        return;
    auto oldest = m_shapes.begin();
    for (auto it = m_shapes.begin(); it != m_shapes.end(); ++it) {
        if (it.value().lastUse < oldest.value().lastUse)
            oldest = it;
    }
    m_shapes.erase(oldest);
}
