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
bool isSlot(const JetNode &token, const JetNode *previousSolid)
{
    switch (token.kind) {
    case Kind::Number:
        return !(previousSolid && previousSolid->isWord("top"));
    case Kind::String:
        return !token.doubleQuoted;
    case Kind::Date:
    case Kind::Blob:
        return true;
    default:
        return false;
    }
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

    const JetNodes tokens = JetTokenizer::tokens(jetSql);
    QStringList literals;
    QString key;
    key.reserve(jetSql.size());
    const JetNode *previous = nullptr;
    for (const JetNode &token : tokens) {
        if (isSlot(token, previous)) {
            literals << JetTranslator::literal(token, m_spelling);
            key += SlotStart;
            key += QChar(u'0' + int(token.kind));
            key += SlotEnd;
        } else {
            key += token.text;
        }
        if (!token.isBlank())
            previous = &token;
    }
    if (!literals.isEmpty()) {
        const auto found = m_shapes.find(key);
        if (found != m_shapes.end())
            return assemble(found.value(), literals);
    } else {
        key = jetSql;
    }

    JetNodes slotted = tokens;
    previous = nullptr;
    int literal = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isSlot(tokens.at(i), previous))
            slotted[i] = JetNode::raw(slot(literal++));
        if (!tokens.at(i).isBlank())
            previous = &tokens.at(i);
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

QString JetTranslationCache::assemble(Shape &shape, const QStringList &literals)
{
    shape.lastUse = ++m_clock;
    if (shape.pieces.size() == 1)
        return shape.pieces.first().text;
    qsizetype size = 0;
    for (const Piece &piece : std::as_const(shape.pieces))
        size += piece.text.size() + (piece.literal >= 0 ? literals.at(piece.literal).size() : 0);
    QString out;
    out.reserve(size);
    for (const Piece &piece : std::as_const(shape.pieces)) {
        out += piece.text;
        if (piece.literal >= 0)
            out += literals.at(piece.literal);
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
