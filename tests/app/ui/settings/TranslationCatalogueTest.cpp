// Every text id the program asks for has an English, a Japanese and a Simplified
// Chinese entry, with the same placeholders, and the compiled catalogues carry them.

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TextIdUse {
    QString id;
    QString where; // "path:line"
};

// Both texts of one message element in a .ts file; the id is the key in Catalogue.
struct CatalogueEntry {
    QString source;
    QString translation;
};

using Catalogue = QMap<QString, CatalogueEntry>;

// Reported paths are cut with size() + 1, which drops this prefix and one slash, so the definition
// must not end in a slash.
const QString kProjectDir = QStringLiteral(VORLANE_PROJECT_DIR);
// These are the file stems of both the .ts sources and the .qm resources, so a language added here
// needs both files.
const QStringList kLanguages = { u"en_US"_s, u"ja_JP"_s, u"zh_CN"_s };

// At least two lower-case parts joined by dots are needed, and the first must begin with a letter:
// "menu.one" fits, while "nodot", "trailing." and "1.0" do not.
bool looksLikeTextId(const QString& literal)
{
    static const QRegularExpression shape(u"^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$"_s);
    return shape.match(literal).hasMatch();
}

// The string literals of C++ or QML source that have the shape of a text id;
// comments are skipped.
QList<TextIdUse> dottedLiterals(const QString& text, const QString& fileName)
{
    QList<TextIdUse> found;
    int line = 1;
    const qsizetype n = text.size();
    // Each branch leaves i on the last character it has consumed, because the loop's own increment
    // then steps past it. A branch that stops one character early or late would misread the next
    // quote or miss a newline.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            ++line;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            // Steps back so that the next round sees the newline itself and counts it.
            --i;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(text.at(i) == u'*' && text.at(i + 1) == u'/')) {
                if (text.at(i) == u'\n')
                    ++line;
                ++i;
            }
            // Moves from the star to the closing slash, which the loop then passes.
            ++i;
        } else if (c == u'"' && i > 0 && text.at(i - 1) == u'R') {
            // Raw string: R"delim( ... )delim"
            const qsizetype open = text.indexOf(u'(', i);
            // Without an opening parenthesis no end mark can be formed, so the scan stops and
            // returns what it has found so far.
            if (open < 0)
                break;
            // The delimiter lies between the quote and the parenthesis. For R"x(a)x" it is x, so
            // the search is for )x" and a plain quote inside the text does not end the string.
            const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = text.indexOf(close, open);
            // A raw string with no end mark runs to the end of the text. Its content is never
            // reported as an id, but its newlines are counted below so that later places stay
            // right.
            const qsizetype stop = end < 0 ? n : end + close.size();
            line += int(text.mid(i, stop - i).count(u'\n'));
            i = stop - 1;
        } else if (c == u'"' || c == u'\'' || (c == u'`' && fileName.endsWith(u".qml"_s))) {
            QString literal;
            qsizetype j = i + 1;
            // An ordinary literal may not cross a line, which limits the effect of a stray quote
            // to its own line. C++ character literals are consumed here too; otherwise the quote
            // in '"' would open a string.
            for (; j < n && text.at(j) != c && text.at(j) != u'\n'; ++j) {
                // The character after a backslash is taken as it is and can't close the literal.
                // The backslash is dropped, so "esc\"aped.x" is read as esc"aped.x, which then
                // fails the shape check.
                if (text.at(j) == u'\\' && j + 1 < n)
                    literal += text.at(++j);
                else
                    literal += text.at(j);
            }
            const bool script = fileName.endsWith(u".qml"_s) || fileName.endsWith(u".js"_s);
            const bool closed = j < n && text.at(j) == c;
            // Single quotes make strings only in QML and JavaScript. Template literals in QML are
            // consumed so that their content is not misread, but they are never reported.
            if (closed && (c == u'"' || (c == u'\'' && script)) && looksLikeTextId(literal))
                found.append({ literal, fileName + u':' + QString::number(line) });
            // After an unclosed literal i stops just before the newline, so the line is counted
            // and the next line starts fresh.
            i = (j < n && text.at(j) == u'\n') ? j - 1 : j;
        }
    }
    return found;
}

// Dotted literals that are not texts: file names, log categories and object
// names, error and event tokens, and the shortcut registry's action ids.
bool isNotATextId(const QString& literal, const QSet<QString>& shortcutActions)
{
    // Only the ending after the last dot decides, so "qml.simai_files_txt_simai" remains a text
    // id. The digits alternative covers names such as "libc.so.6".
    static const QRegularExpression fileName(
        u"\\.(txt|simai|json|log|wav|ogg|mp3|m4a|flac|png|jpe?g|svg|mp4|mkv|gif|zip|qml|qm|ext|so|lock|[0-9]+)$"_s);
    // "animation." names the desktop pet's clips.
    static const QStringList prefixes = { u"vorlane."_s, u"job."_s, u"upstream."_s, u"animation."_s };
    // These are compared whole, unlike the prefixes above. An entry removes the literal from the
    // check wherever it occurs in the sources, so an id that is also shown as a text must not be
    // listed.
    static const QSet<QString> tokens = {
        u"item.updated"_s, u"permission.denied"_s, u"request.invalid"_s, // job query answers
        u"document.stale"_s, u"file.read_failed"_s, // document load failures
        u"file.new"_s, u"file.open"_s, // reserved command bindings
        u"editor.font_increase"_s, u"editor.font_decrease"_s, // legacy shortcut ids
        u"capability.unavailable"_s, u"idempotency.conflict"_s, u"internal.contract_violation"_s, // Net API codes
        u"auth.invalid_token"_s, u"request.too_large"_s, u"query.expired"_s, u"credential_store.unavailable"_s,
        u"net.queries.suggest"_s, // the net service's own task, no catalogue operation
        u"file.denied"_s, u"file.write_failed"_s, u"resource.incomplete"_s, // chart-sharing transport codes
        u"file.conflict"_s, // chart-sharing publication code
        u"file.missing"_s, u"file.unreadable"_s, u"file.changed"_s, // chart folder and upload scan reasons
        u"diagnostic.unavailable"_s, u"upload.outcome_unknown"_s, // chart upload batch codes
    };
    if (fileName.match(literal).hasMatch() || tokens.contains(literal) || shortcutActions.contains(literal))
        return true;
    for (const QString& prefix : prefixes) {
        if (literal.startsWith(prefix))
            return true;
    }
    return false;
}

// An unreadable file gives an empty object and no failure here. Action ids found in the sources
// would then no longer be excluded and would be looked up as text ids.
QJsonObject shortcutFile()
{
    QFile file(kProjectDir + u"/resources/config/shortcuts.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The Net API's operation ids, job kinds and scopes: wire values of the built-in catalogue.
QSet<QString> netApiWireValues()
{
    // usedTextIds joins these values to the shortcut action ids to form its set of exclusions. If
    // the file can't be read, the set is empty and excludes nothing.
    QSet<QString> values;
    QFile file(kProjectDir + u"/resources/net/api_catalog.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object().value(u"catalog"_s).toObject();
    for (const QJsonValue& value : catalog.value(u"operations"_s).toArray()) {
        const QJsonObject operation = value.toObject();
        values.insert(operation.value(u"id"_s).toString());
        values.insert(operation.value(u"jobKind"_s).toString());
        const QJsonObject scopes = operation.value(u"scopes"_s).toObject();
        for (const QJsonValue& scope : scopes.value(u"allOf"_s).toArray() + scopes.value(u"anyOf"_s).toArray())
            values.insert(scope.toString());
    }
    // toString gives an empty string for a member that is absent, such as the jobKind of an
    // operation without one.
    values.remove(QString());
    return values;
}

// Ids come from the keys of "actions" and the strings in "editable", so an id that stands in just
// one of them is still recognised.
QSet<QString> shortcutActionIds(const QJsonObject& shortcuts)
{
    QSet<QString> ids;
    const QJsonObject actions = shortcuts.value(u"actions"_s).toObject();
    for (auto it = actions.begin(); it != actions.end(); ++it)
        ids.insert(it.key());
    for (const QJsonValue& id : shortcuts.value(u"editable"_s).toArray())
        ids.insert(id.toString());
    return ids;
}

// Every text id the sources and the shortcut file ask for, with a place of use.
QMap<QString, QString> usedTextIds()
{
    // The shortcut file serves twice: its action ids are kept out of the result, while its label
    // keys are added at the end.
    const QJsonObject shortcuts = shortcutFile();
    const QSet<QString> actions = shortcutActionIds(shortcuts) + netApiWireValues();
    QMap<QString, QString> used;
    QDirIterator it(kProjectDir + u"/src"_s, { u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable source is passed over silently; the minimum count in the test that calls
        // this catches a scan that finds next to nothing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = path.mid(kProjectDir.size() + 1);
        for (const TextIdUse& use : dottedLiterals(QString::fromUtf8(file.readAll()), relative)) {
            // The first place of use is kept. QDirIterator promises no order, so the place named
            // in a failure can differ between machines.
            if (!isNotATextId(use.id, actions) && !used.contains(use.id))
                used.insert(use.id, use.where);
        }
    }
    // Label keys live in JSON, outside the scanned folder. They are added without the shape and
    // exclusion checks, since label_key already marks them as text ids.
    const QJsonObject table = shortcuts.value(u"actions"_s).toObject();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        const QString key = entry.value().toObject().value(u"label_key"_s).toString();
        if (!key.isEmpty() && !used.contains(key))
            used.insert(key, u"resources/config/shortcuts.json"_s);
    }
    return used;
}

// Problems are reported as non-fatal failures and the entries read so far are returned, so callers
// must be ready for an empty or partial catalogue.
Catalogue readCatalogue(const QString& language)
{
    Catalogue entries;
    QFile file(kProjectDir + u"/resources/i18n/"_s + language + u".ts"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString id;
    CatalogueEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"message") {
            id = xml.attributes().value(u"id"_s).toString();
            // Clearing the entry keeps a message without a translation element from inheriting the
            // text of the message before it.
            entry = {};
        } else if (xml.isStartElement() && xml.name() == u"source") {
            // readElementText reads on to the element's end tag. A child element inside the text
            // is an error by default, which ends the loop and shows up in the hasError check.
            entry.source = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == u"translation") {
            entry.translation = xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"message") {
            // Must come before the insert: QMap replaces the value of an existing key, so
            // afterwards a duplicate would leave no trace.
            EXPECT_FALSE(entries.contains(id)) << language.toStdString() << ".ts has " << id.toStdString() << " twice";
            entries.insert(id, entry);
        }
    }
    EXPECT_FALSE(xml.hasError()) << language.toStdString() << ".ts: " << xml.errorString().toStdString();
    return entries;
}

// The result is a set of markers with their percent sign, so "%2 of %1, %1" gives %1 and %2.
// Digits are taken greedily, which makes %10 one marker.
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression marker(u"%(\\d+)"_s);
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(0));
    return found;
}

// QSet has no fixed order; sorting makes equal sets give equal strings and keeps failure messages
// readable.
QString sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ');
}

TEST(TranslationCatalogueTest, ScannerFindsDottedLiteralsOutsideComments)
{
    struct Case {
        const char* source;
        const char* fileName;
        QStringList ids;
    };
    // The rows exercise the scanner's branches one by one. In the last, 'a' is consumed as a
    // character, the unclosed string ends at the newline, and "next.id" is still found; a scanner
    // that ran on would swallow it.
    const Case cases[] = {
        { "qtTrId(\"a.b\"); LocalizedText::translated(\"c.d_e\")", "x.cpp", { u"a.b"_s, u"c.d_e"_s } },
        { "{ u\"menu.one\"_s, \"x\"_L1 }", "x.cpp", { u"menu.one"_s } },
        { "// qtTrId(\"in.comment\")\n/* \"in.block\"\n */ \"after.block\"", "x.cpp", { u"after.block"_s } },
        { "\"Has Blank.x\" \"UPPER.case\" \"nodot\" \"trailing.\"", "x.cpp", {} },
        { "\"esc\\\"aped.x\" \"ok.id\"", "x.cpp", { u"ok.id"_s } },
        { "'c' \"one.two.three3\"", "x.cpp", { u"one.two.three3"_s } },
        { "R\"(\"raw.id\")\" \"real.id\"", "x.cpp", { u"real.id"_s } },
        { "text: qsTrId(\"qml.id\") + `tpl.not` + qsTrId('single.id')", "x.qml", { u"qml.id"_s, u"single.id"_s } },
        { "'a' \"unterminated.x\n\"next.id\"", "x.cpp", { u"next.id"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        QStringList ids;
        for (const TextIdUse& use : dottedLiterals(QString::fromUtf8(c.source), QString::fromLatin1(c.fileName)))
            ids.append(use.id);
        EXPECT_EQ(ids, c.ids);
    }
    const QList<TextIdUse> lines = dottedLiterals(u"\n/*\n*/\n\"a.b\""_s, u"f.cpp"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().where, u"f.cpp:4"_s);
}

TEST(TranslationCatalogueTest, TokensAndFileNamesAreNotTextIds)
{
    // The set is compared whole: it excludes "preview.speed_up" but not
    // "shortcut.preview.speed_up", which has the action id only as its tail.
    const QSet<QString> actions = { u"preview.speed_up"_s };
    for (const QString& literal : { u"maidata.txt"_s, u"libc.so.6"_s, u"bg.jpeg"_s, u"owner.lock"_s, u"vorlane.audio"_s,
             u"job.cancelled"_s, u"preview.speed_up"_s, u"file.read_failed"_s })
        EXPECT_TRUE(isNotATextId(literal, actions)) << literal.toStdString();
    for (const QString& literal : { u"qml.simai_files_txt_simai"_s, u"preview.audio_unavailable.title"_s,
             u"shortcut.preview.speed_up"_s, u"document.untitled"_s })
        EXPECT_FALSE(isNotATextId(literal, actions)) << literal.toStdString();
}

TEST(TranslationCatalogueTest, EveryUsedTextIdIsTranslatedInEveryLanguage)
{
    const QMap<QString, QString> used = usedTextIds();
    // If the scan broke or looked in the wrong folder, there would be nothing to look up and the
    // loop would pass; this floor turns that into a failure.
    ASSERT_GT(used.size(), 100) << "the source scan found too few text ids";
    for (const QString& language : kLanguages) {
        const Catalogue catalogue = readCatalogue(language);
        QStringList missing;
        for (auto it = used.begin(); it != used.end(); ++it) {
            // An entry with an empty translation counts as missing, just like an absent one. All
            // gaps are gathered first, so that one run lists them with their places.
            if (!catalogue.contains(it.key()) || catalogue.value(it.key()).translation.isEmpty())
                missing.append(it.key() + u"  ("_s + it.value() + u')');
        }
        EXPECT_TRUE(missing.isEmpty()) << "resources/i18n/" << language.toStdString() << ".ts lacks "
                                       << missing.size() << " text ids:\n  "
                                       << missing.join(u"\n  "_s).toStdString();
    }
}

// A user text made from a literal with words in it is English in every
// language: such texts go through a text id instead.
TEST(TranslationCatalogueTest, NoUserTextIsMadeFromAnEnglishLiteral)
{
    // Matches a literal that directly follows the parenthesis, either in QStringLiteral or with
    // the u prefix. Capture 1 is the body as written in the source, with escapes such as \n still
    // as two characters.
    static const QRegularExpression literal(u"LocalizedText\\((?:QStringLiteral\\(|u)\"((?:[^\"\\\\]|\\\\.)*)\""_s);
    // Escapes and placeholders are no words.
    static const QRegularExpression noWords(u"\\\\.|%\\d+"_s);
    static const QRegularExpression letter(u"[A-Za-z]"_s);
    QStringList found;
    QDirIterator it(kProjectDir + u"/src"_s, { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            // Removal works on a copy. "%1\n" is reduced to nothing and is allowed, while "%1
            // files" leaves letters and is reported.
            if (!m.captured(1).remove(noWords).contains(letter))
                continue;
            const int line = int(QStringView(text).left(m.capturedStart()).count(u'\n')) + 1;
            // The literal is filled in last because it may hold its own %1, which a later arg call
            // would replace.
            found.append(u"%1:%2 \"%3\""_s.arg(path.mid(kProjectDir.size() + 1)).arg(line).arg(m.captured(1)));
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "untranslated user texts:\n  " << found.join(u"\n  "_s).toStdString();
}

// One field, one term per language: the labels that name the same field on
// different pages read the same. English names the fields of the metadata
// attention list by the chart file's own keys ("title", "des") instead.
TEST(TranslationCatalogueTest, OneFieldHasOneTermPerLanguage)
{
    struct SameField {
        const char16_t* first;
        const char16_t* second;
        // False leaves the pair out for en_US only, where the two wordings are meant to differ.
        bool inEnglish;
    };
    const SameField sameField[] = {
        { u"qml.offset", u"metadata.field.first", true },
        { u"net.designer", u"metadata.field.des", false },
        { u"net.title", u"metadata.field.title", false },
    };
    for (const QString& language : { u"en_US"_s, u"ja_JP"_s, u"zh_CN"_s }) {
        const Catalogue catalogue = readCatalogue(language);
        for (const auto& [a, b, inEnglish] : sameField) {
            if (!inEnglish && language == u"en_US")
                continue;
            const QString first = QString::fromUtf16(a), second = QString::fromUtf16(b);
            // Needed before the comparison: indexing a const QMap with an absent key gives an
            // empty entry, so two absent ids would compare equal.
            ASSERT_TRUE(catalogue.contains(first) && catalogue.contains(second)) << first.toStdString();
            EXPECT_EQ(catalogue[first].translation, catalogue[second].translation)
                << language.toStdString() << ": " << first.toStdString() << " and " << second.toStdString();
        }
    }
}

// A sentence that tells the user to use a control names it by the control's
// own label, in every language.
TEST(TranslationCatalogueTest, SentencesNameControlsByTheirOwnLabels)
{
    // Each row pairs a sentence with the control it mentions; a new sentence of this kind needs a
    // row here to be covered.
    const struct {
        const char16_t* sentence;
        const char16_t* label;
    } uses[] = {
        { u"guide.editor.normalize", u"qml.normalize_whole_chart" },
    };
    for (const QString& language : kLanguages) {
        const Catalogue catalogue = readCatalogue(language);
        for (const auto& [sentence, label] : uses) {
            const QString sentenceId = QString::fromUtf16(sentence), labelId = QString::fromUtf16(label);
            ASSERT_TRUE(catalogue.contains(sentenceId) && catalogue.contains(labelId)) << sentenceId.toStdString();
            // The label must occur character for character, case included, so renaming a control's
            // label means changing the sentence in that language too.
            EXPECT_TRUE(catalogue[sentenceId].translation.contains(catalogue[labelId].translation))
                << language.toStdString() << ": \"" << catalogue[sentenceId].translation.toStdString()
                << "\" does not name \"" << catalogue[labelId].translation.toStdString() << "\"";
        }
    }
}

// Names that every language shows as the English ones: the difficulty names,
// which the chart library and the export pages' difficulty buttons both show.
TEST(TranslationCatalogueTest, DifficultyNamesReadTheSameInEveryLanguage)
{
    const Catalogue english = readCatalogue(u"en_US"_s);
    for (const QString& language : { u"ja_JP"_s, u"zh_CN"_s }) {
        const Catalogue catalogue = readCatalogue(language);
        // The ids are built from the numbers, from library.difficulty.1 to library.difficulty.7,
        // so a further difficulty needs a higher bound here.
        for (int id = 1; id <= 7; ++id) {
            const QString key = u"library.difficulty.%1"_s.arg(id);
            ASSERT_TRUE(english.contains(key) && catalogue.contains(key)) << key.toStdString();
            EXPECT_EQ(catalogue[key].translation, english[key].translation)
                << language.toStdString() << ": " << key.toStdString();
        }
    }
}

TEST(TranslationCatalogueTest, LanguagesAgreeOnIdsSourcesAndPlaceholders)
{
    const Catalogue english = readCatalogue(u"en_US"_s);
    ASSERT_FALSE(english.isEmpty());
    for (auto it = english.begin(); it != english.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The other languages are compared with the source field below, so this equality is what
        // makes that field the English text.
        EXPECT_EQ(it->translation, it->source) << "the English text is the source text";
        // The set's size is the highest number allowed: a text with %1 and %3 has size 2, and the
        // loop then fails on the absent %2.
        const QSet<QString> expected = placeholders(it->source);
        // Placeholders are filled by number in the code, so each is used from %1 on.
        for (int number = 1; number <= expected.size(); ++number)
            EXPECT_TRUE(expected.contains(u'%' + QString::number(number))) << it->source.toStdString();
    }
    for (const QString& language : { u"ja_JP"_s, u"zh_CN"_s }) {
        const Catalogue other = readCatalogue(language);
        const QStringList otherIds = other.keys();
        // Comparing whole sets finds surplus ids as well as absent ones.
        EXPECT_EQ(QSet<QString>(otherIds.begin(), otherIds.end()),
            QSet<QString>(english.keyBegin(), english.keyEnd()))
            << language.toStdString() << ".ts holds other ids than en_US.ts";
        for (auto it = other.begin(); it != other.end(); ++it) {
            // A surplus id has already been reported by the set comparison and has no English
            // entry to compare with.
            if (!english.contains(it.key()))
                continue;
            SCOPED_TRACE((language + u' ' + it.key()).toStdString());
            const CatalogueEntry& source = english[it.key()];
            EXPECT_EQ(it->source, source.source) << "source text differs from en_US.ts";
            // Only the distinct markers must agree. A translation may put %2 before %1 or repeat
            // one, as word order requires.
            EXPECT_EQ(sorted(placeholders(it->translation)), sorted(placeholders(source.source)))
                << it->translation.toStdString();
        }
    }
}

TEST(TranslationCatalogueTest, CompiledCataloguesAnswerEveryId)
{
    const Catalogue english = readCatalogue(u"en_US"_s);
    for (const QString& language : kLanguages) {
        SCOPED_TRACE(language.toStdString());
        const Catalogue catalogue = readCatalogue(language);
        QTranslator translator;
        // The .qm file is read from the Qt resources built into the test program, not from the
        // project folder, so a stale or unregistered file shows up here.
        ASSERT_TRUE(translator.load(u":/i18n/"_s + language + u".qm"_s));
        QStringList wrong;
        for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
            const QByteArray id = it.key().toUtf8();
            // Catalogues based on ids are looked up with the id in place of the source text and no
            // context. The byte array is kept in a variable so that the pointer stays valid during
            // the call.
            if (translator.translate(nullptr, id.constData()) != it->translation)
                wrong.append(it.key());
        }
        EXPECT_TRUE(wrong.isEmpty()) << "not in the compiled catalogue as written: "
                                     << wrong.join(u", "_s).toStdString();
    }
}

} // namespace
