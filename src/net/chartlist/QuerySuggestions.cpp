/*
 * Builds completion suggestions from chart records. buildQuerySuggestions derives the needle and
 * the kinds to offer from the typed text, then offerSuggestion sorts candidates into two lists
 * held in SuggestionState, which are joined at the end.
 */
#include "net/chartlist/QuerySuggestions.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vorlane::net {

void offerSuggestion(SuggestionState& state, const QString& kind, const QString& candidate, const QString& valuePrefix)
{
    const QString label = candidate.trimmed();
    if (!label.contains(state.needle, Qt::CaseInsensitive))
        return;
    // The kind is part of the key, so the same text can appear once as a title and once as an
    // artist.
    const QString key = kind + QChar(u'\0') + label.toCaseFolded();
    if (state.keys.contains(key))
        return;
    QJsonArray& target = label.startsWith(state.needle, Qt::CaseInsensitive) ? state.prefixList : state.containsList;
    if (target.size() >= kMaxSuggestions)
        return;
    state.keys.insert(key);
    target.append(QJsonObject { { u"label"_s, label }, { u"kind"_s, kind }, { u"value"_s, valuePrefix + label } });
}

QJsonArray buildQuerySuggestions(const QString& text, const NetChartList& records)
{
    const bool uploaderMode = text.startsWith("uploader:"_L1, Qt::CaseInsensitive);
    const bool tagMode = text.startsWith("tag:"_L1, Qt::CaseInsensitive);
    SuggestionState state;
    // "tag: Po" gives the needle "Po"; text without a known prefix is used as typed, spaces
    // included.
    state.needle = (uploaderMode || tagMode) ? text.mid(text.indexOf(u':') + 1).trimmed() : text;
    if (state.needle.isEmpty())
        return {};
    const QString title = u"title"_s, artist = u"artist"_s, designer = u"designer"_s, uploader = u"uploader"_s,
                  tag = u"tag"_s, uploaderPrefix = u"uploader:"_s, tagPrefix = u"tag:"_s;
    for (const NetChartListItem& record : records) {
        if (!uploaderMode && !tagMode) {
            offerSuggestion(state, title, record.title, {});
            offerSuggestion(state, artist, record.artist, {});
            offerSuggestion(state, designer, record.designer, {});
        }
        if (!tagMode)
            offerSuggestion(state, uploader, record.uploader, uploaderPrefix);
        if (!uploaderMode) {
            for (const QString& entry : record.tags)
                offerSuggestion(state, tag, entry, tagPrefix);
        }
        // Only a full prefix list ends the scan. A full contains list does not, since later
        // records may still bring better matches.
        if (state.prefixList.size() >= kMaxSuggestions)
            break;
    }
    // Contains matches fill the remaining places: 5 prefix and 8 contains matches give 5 + 3.
    for (qsizetype i = 0; i < state.containsList.size() && state.prefixList.size() < kMaxSuggestions; ++i)
        state.prefixList.append(state.containsList.at(i));
    return state.prefixList;
}

} // namespace vorlane::net
