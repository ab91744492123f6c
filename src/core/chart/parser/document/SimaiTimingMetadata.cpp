/*
 * Turns time signature text such as "3/4" into a numerator, a denominator and a normalized string.
 * The text comes from a chart's property list or from a "||" comment line. Both routes end in
 * parseTimeSignature, so they accept the same form and share its rule that outputs are written on
 * success alone.
 */
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include "core/chart/parser/document/SimaiDocument.h"

#include <QDebug>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

// Built on first use and kept for the whole run, so callers may hold the reference. The anchors
// reject trailing text such as "3/4 swing".
const QRegularExpression& timeSignaturePattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression re(u"^\\s*(\\d+)\\s*/\\s*(\\d+)\\s*$"_s);
        re.optimize();
        return re;
    }();
    return pattern;
}

} // namespace

SimaiTimingMetadata SimaiTimingMetadata::fromProperties(const PropertyList& properties)
{
    SimaiTimingMetadata metadata;
    for (const QPair<QString, QString>& entry : properties) {
        if (entry.first.compare(u"whole_time_signature"_s, Qt::CaseInsensitive) != 0)
            continue;
        const QString raw = entry.second.trimmed();
        // The raw text goes in first because a failed parse writes nothing: "abc" stays as the
        // signature beside the default 4/4, while " 06/08 " is replaced by "6/8".
        metadata.signature = raw;
        metadata.present = parseTimeSignature(raw, &metadata.numerator, &metadata.denominator, &metadata.signature);
        // Stops at the first matching key even when its value did not parse, so a later valid
        // entry does not take over.
        break;
    }
    return metadata;
}

SimaiTimingMetadata timingMetadataFromDocument(const SimaiDocument& document)
{
    return SimaiTimingMetadata::fromProperties(document.extraProperties);
}

bool parseTimeSignature(QStringView text, qint32* numerator, qint32* denominator, QString* normalized)
{
    const QRegularExpressionMatch match = timeSignaturePattern().match(text);
    if (!match.hasMatch())
        return false;
    bool numeratorOk = false;
    bool denominatorOk = false;
    const qint32 n = match.capturedView(1).toInt(&numeratorOk, 10);
    const qint32 d = match.capturedView(2).toInt(&denominatorOk, 10);
    // The pattern puts no limit on the digits, so toInt catches overflow, as in "4294967296/4";
    // "0/4" fails on the sign test.
    if (!numeratorOk || !denominatorOk || n <= 0 || d <= 0)
        return false;
    if (numerator)
        *numerator = n;
    if (denominator)
        *denominator = d;
    if (normalized)
        *normalized = u"%1/%2"_s.arg(n).arg(d);
    return true;
}

bool parseTimeSignatureComment(
    QStringView text, qsizetype position, qint32* numerator, qint32* denominator, QString* normalized)
{
    if (position < 0 || text.size() - position < 2 || text.at(position) != u'|' || text.at(position + 1) != u'|')
        return false;
    qsizetype at = position;
    // Two characters are known to be "||" at the top of each pass, which keeps the index within
    // the text. For "|| || 7/8" it moves 0, 3, 6 and stops at the "7".
    while (true) {
        at += 2;
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (text.size() - at < 2 || text.at(at) != u'|' || text.at(at + 1) != u'|')
            break;
    }
    return parseTimeSignature(text.sliced(at), numerator, denominator, normalized);
}

QDebug operator<<(QDebug debug, const SimaiTimingMetadata& metadata)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "SimaiTimingMetadata(" << metadata.signature << ' ' << metadata.numerator << '/'
                    << metadata.denominator << (metadata.present ? " present" : " absent") << ')';
    return debug;
}

} // namespace vorlane::simai
