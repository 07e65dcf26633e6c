#pragma once
// The translations of one connection, kept by the shape of the Jet text: the text with its literals taken out.
// Statements that differ only in their literals (the rows of an import, the changes of a change set) are
// rewritten once; each later one gets the kept translation with its own literals spelled into it. The result is
// the text JetTranslator::translate gives. The least recently used shape goes when the cache is full.
#include "dialectspelling.h"
#include "jetnode.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <array>

class JetTranslationCache {
public:
    static constexpr int DefaultCapacity = 256;

    explicit JetTranslationCache(SqlDialect dialect, int capacity = DefaultCapacity);

    // Throws DbError as JetTranslator::translate does.
    QString translate(const QString &jetSql);

    int size() const { return int(m_shapes.size()); }

private:
    // A piece of kept translation, then the literal (by its place in the text) that follows it, if any.
    struct Piece {
        QString text;
        int literal = -1;
    };
    struct Shape {
        QVector<Piece> pieces;
        quint64 lastUse = 0;
    };

    // A literal as the translation spells it: its own text in the statement, or made anew (a date, a blob).
    struct Literal {
        QStringView asWritten;
        QString spelled;
        QStringView text() const { return spelled.isNull() ? asWritten : QStringView(spelled); }
    };

    QString assemble(Shape &shape, const QVector<Literal> &literals);
    Literal literalOf(QStringView token, JetNode::Kind kind) const;
    void makeRoom();

    // The last texts without literals and their translations, compared before a text is hashed: a change set
    // runs the same few statements in turn.
    struct Recent {
        QString jetSql;
        QString translated;
    };

    const DialectSpelling &m_spelling;
    int m_capacity;
    quint64 m_clock = 0;
    QHash<QString, Shape> m_shapes; // by the text without literals
    std::array<Recent, 8> m_recent;
    size_t m_nextRecent = 0;
};
