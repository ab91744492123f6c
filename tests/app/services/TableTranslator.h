#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace vorlane::test {

// Installs a translation table for the lifetime of the object, standing in for a
// language switch without .qm files.
class ScopedTranslations {
public:
    explicit ScopedTranslations(QHash<QString, QString> table)
        : m_translator(std::move(table))
    {
        QCoreApplication::installTranslator(&m_translator);
    }
    ~ScopedTranslations() { QCoreApplication::removeTranslator(&m_translator); }

private:
    class Table : public QTranslator {
    public:
        explicit Table(QHash<QString, QString> table)
            : m_table(std::move(table))
        {
        }
        QString translate(const char*, const char* sourceText, const char*, int) const override
        {
            return m_table.value(QString::fromUtf8(sourceText));
        }
        bool isEmpty() const override { return false; }

    private:
        QHash<QString, QString> m_table;
    };
    Table m_translator;
};

} // namespace vorlane::test
