#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace vorlane::muri {

// Key texts of a list, in list order, written one after another into a few
// shared blocks of text instead of an allocation each. A key handed out as a
// QString shares its block (and keeps it alive); each key in a block is
// followed by a '\0', so such a string is terminated as any other.
class MuriNoteKeys {
public:
    // Writes the keys in order, each in place.
    class Writer {
    public:
        // `keys`: how many keys will be written (at most); `expectedChars`:
        // about how many characters they take, to size the first block.
        explicit Writer(qsizetype keys = 0, qsizetype expectedChars = 0);
        // Room for the next key of `size` characters, to be filled before the
        // next call.
        QChar* append(qsizetype size);
        MuriNoteKeys finish();

    private:
        void closeBlock();

        QList<QString> m_blocks;
        QList<quint32> m_blockStarts;
        QList<quint32> m_starts;
        QString m_block;
        qsizetype m_used = 0;
        quint32 m_blockStart = 0;
        qsizetype m_nextBlockChars = 0;
    };

    MuriNoteKeys() = default;

    qsizetype size() const { return m_starts.isEmpty() ? 0 : m_starts.size() - 1; }
    bool isEmpty() const { return size() == 0; }
    QStringView view(qsizetype i) const;
    // The key as a string sharing its block.
    QString at(qsizetype i) const;
    // Every key, each sharing its block.
    QList<QString> strings() const;
    QString joined(QChar separator) const;

    // The same keys in the same order.
    friend bool operator==(const MuriNoteKeys& a, const MuriNoteKeys& b);

private:
    qsizetype blockOf(quint32 start) const;

    QList<QString> m_blocks;
    // Where each block starts, counted over all blocks in order.
    QList<quint32> m_blockStarts;
    // Where each key starts, counted the same way, and where the last ends
    // (past its '\0'): a block holds its keys with nothing between them.
    QList<quint32> m_starts;
};

} // namespace vorlane::muri
