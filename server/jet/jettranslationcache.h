#pragma once
// The translations of one connection, kept by the shape of the Jet text: the text with its literals taken out.
// Statements that differ only in their literals (the rows of an import, the changes of a change set) are
// rewritten once; each later one gets the kept translation with its own literals spelled into it. The result is
// the text JetTranslator::translate gives. The least recently used shape goes when the cache is full.
#include "dialectspelling.h"
#include "jetnode.h"
#include "jettranslator.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <array>

class JetTranslationCache {
public:
    static constexpr int DefaultCapacity = 256;

    explicit JetTranslationCache(SqlDialect dialect, int capacity = DefaultCapacity);

    // Throws DbError as JetTranslator::translate does.
    QString translate(const QString &jetSql) { return translated(jetSql).sql; }
    // The same with the bound values that meet a date column.
    JetTranslator::Translation translated(const QString &jetSql);

    int size() const { return int(m_shapes.size()); }

private:
    // A piece of kept translation, then the literal (by its place in the text) that follows it, if any, and
    // whether that literal meets a date column.
    struct Piece {
        QString text;
        int literal = -1;
        bool meetsDate = false;
    };
    struct Shape {
        QVector<Piece> pieces;
        QVector<int> dateParameters;
        quint64 lastUse = 0;
    };

    // A literal as the translation spells it: its own text in the statement, or made anew (a date, a blob); a
    // string as a date where it meets a date column.
    struct Literal {
        QStringView asWritten;
        QString spelled;
        JetNode::Kind kind = JetNode::Kind::Raw;
        QStringView text() const { return spelled.isNull() ? asWritten : QStringView(spelled); }
    };

    JetTranslator::Translation assemble(Shape &shape, const QVector<Literal> &literals);
    QString dateSpelling(const Literal &literal) const;
    Literal literalOf(QStringView token, JetNode::Kind kind) const;
    void makeRoom();

    // The last texts without literals and their translations, compared before a text is hashed: a change set
    // runs the same few statements in turn.
    struct Recent {
        QString jetSql;
        JetTranslator::Translation translated;
    };

    const DialectSpelling &m_spelling;
    int m_capacity;
    quint64 m_clock = 0;
    QHash<QString, Shape> m_shapes; // by the text without literals
    std::array<Recent, 8> m_recent;
    size_t m_nextRecent = 0;
};
