#include "jettranslationcache.h"

#include "jetdatecontext.h"
#include "jettokenizer.h"

using Kind = JetNode::Kind;
using Translation = JetTranslator::Translation;

namespace {
// A literal taken out, in a key and in a kept translation: characters of Unicode's private use area. A text that
// holds one is translated without the cache.
constexpr QChar SlotStart(0xE000);
constexpr QChar SlotEnd(0xE001);
constexpr QChar DateSlotStart(0xE002); // a string literal that meets a date column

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

QString slot(int literal, bool meetsDate)
{
    return (meetsDate ? DateSlotStart : SlotStart) + QString::number(literal) + SlotEnd;
}

// Each literal of the tree a placeholder, numbered in the order of the text as the key's literals are.
void slotLiterals(JetNodes &nodes, int &literal, bool &afterTop)
{
    for (JetNode &token : nodes) {
        if (token.kind == Kind::Group) {
            afterTop = false; // as the parentheses, which the key's scan sees as tokens
            slotLiterals(token.children, literal, afterTop);
            afterTop = false;
            continue;
        }
        const bool blank = token.isBlank();
        const bool top = token.isWord("top");
        if (isSlot(token.kind, token.doubleQuoted, afterTop))
            token = JetNode::raw(slot(literal++, token.kind == Kind::String && token.meetsDate));
        if (!blank)
            afterTop = top;
    }
}
}

JetTranslationCache::JetTranslationCache(SqlDialect dialect, int capacity)
    : m_spelling(DialectSpelling::of(dialect))
    , m_capacity(capacity)
{
}

Translation JetTranslationCache::translated(const QString &jetSql)
{
    for (const Recent &recent : m_recent) {
        if (!recent.jetSql.isEmpty() && recent.jetSql.size() == jetSql.size()
            && (recent.jetSql.constData() == jetSql.constData() || recent.jetSql == jetSql))
            return recent.translated;
    }
    if (jetSql.contains(SlotStart) || jetSql.contains(SlotEnd) || jetSql.contains(DateSlotStart)) {
        JetNodes tree = JetTokenizer::tree(jetSql);
        JetDateContext::mark(tree);
        return JetTranslator::translateMarked(std::move(tree), m_spelling.dialect);
    }
    // a text without literals is its own key
    const auto exact = m_shapes.find(jetSql);
    if (exact != m_shapes.end()) {
        const Translation translated = assemble(exact.value(), {});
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

    // a new shape: its tree with each literal a placeholder, translated once
    JetNodes slotted = JetTokenizer::tree(jetSql);
    JetDateContext::mark(slotted);
    afterTop = false;
    int literal = 0;
    slotLiterals(slotted, literal, afterTop);
    const Translation translation = JetTranslator::translateMarked(std::move(slotted), m_spelling.dialect);
    const QString &translated = translation.sql;
    Shape shape;
    shape.dateParameters = translation.dateParameters;
    for (qsizetype from = 0;;) {
        qsizetype start = from;
        while (start < translated.size() && translated.at(start) != SlotStart && translated.at(start) != DateSlotStart)
            ++start;
        if (start == translated.size()) {
            shape.pieces << Piece{translated.mid(from), -1};
            break;
        }
        const qsizetype end = translated.indexOf(SlotEnd, start);
        shape.pieces << Piece{translated.mid(from, start - from), translated.mid(start + 1, end - start - 1).toInt(),
                              translated.at(start) == DateSlotStart};
        from = end + 1;
    }
    makeRoom();
    return assemble(m_shapes.insert(key, shape).value(), literals);
}

JetTranslationCache::Literal JetTranslationCache::literalOf(QStringView token, Kind kind) const
{
    switch (kind) {
    case Kind::String:
        return Literal{token, QString(), kind}; // as written; where it meets a date column, see dateSpelling
    case Kind::Date: {
        JetNode date;
        date.kind = kind;
        if (!JetTokenizer::storedDate(token.mid(1, token.size() - 2).toString(), date.value))
            JetTree::syntaxError(QStringLiteral("invalid date %1").arg(token));
        return Literal{token, JetTranslator::literal(date, m_spelling), kind};
    }
    case Kind::Blob: {
        JetNode blob;
        blob.kind = kind;
        blob.value = token.mid(2).toString().toLower();
        return Literal{token, JetTranslator::literal(blob, m_spelling), kind};
    }
    default:
        return Literal{token, QString(), kind};
    }
}

QString JetTranslationCache::dateSpelling(const Literal &literal) const
{
    if (literal.kind != Kind::String)
        return literal.text().toString();
    JetNode string;
    string.kind = Kind::String;
    string.value = JetTokenizer::stringValue(literal.asWritten);
    string.meetsDate = true;
    return JetTranslator::literal(string, m_spelling);
}

Translation JetTranslationCache::assemble(Shape &shape, const QVector<Literal> &literals)
{
    shape.lastUse = ++m_clock;
    if (shape.pieces.size() == 1)
        return Translation{shape.pieces.first().text, shape.dateParameters};
    qsizetype size = 0;
    for (const Piece &piece : std::as_const(shape.pieces))
        size += piece.text.size() + (piece.literal >= 0 ? literals.at(piece.literal).text().size() : 0);
    QString out;
    out.reserve(size);
    for (const Piece &piece : std::as_const(shape.pieces)) {
        out += piece.text;
        if (piece.literal >= 0 && piece.meetsDate)
            out += dateSpelling(literals.at(piece.literal));
        else if (piece.literal >= 0)
            out += literals.at(piece.literal).text();
    }
    return Translation{out, shape.dateParameters};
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
