#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vorlane::test {

// The commands a stand-in view model received, oldest first: name and arguments.
struct RecordedCalls {
    QList<QPair<QString, QVariantList>> calls;

    QStringList callNames() const
    {
        QStringList names;
        for (const auto& call : calls)
            names << call.first;
        return names;
    }
    QVariantList lastArguments(const QString& name) const
    {
        // Searches from the newest call back. A name that was not recorded gives an empty list,
        // just like a call without arguments.
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->first == name)
                return it->second;
        return {};
    }
    void record(const QString& name, const QVariantList& arguments) { calls.append({ name, arguments }); }
};

} // namespace vorlane::test
