#pragma once

#include "core/chart/transform/SlideCatalogue.h"
#include "core/chart/transform/SlideData.h"

#include <QList>
#include <QString>

namespace vorlane::bench {

using namespace Qt::StringLiterals;

// A difficulty of about noteCount notes in lines of one bar each: taps, each
// pairs, holds, touches and touch holds, with tempo and divisor changes.
inline QString generatedChart(int noteCount, bool withSlides)
{
    static const QList<QString> tokens = {
        u"1"_s,
        u"2/7"_s,
        u"3h[4:1]"_s,
        u"C"_s,
        u"4b"_s,
        u"B2/E6"_s,
        u"5x"_s,
        u"6h[8:3]"_s,
        u"A3f"_s,
        u"Ch[2:1]"_s,
        u"8$"_s,
        u"1`2"_s,
        u"D4"_s,
        u"7bx"_s,
    };
    static const QList<QString> slideTokens = {
        u"1-5[8:1]"_s,
        u"3>7[4:1]"_s,
        u"5w1[4:1]"_s,
        u"2-6-8[4:1]"_s,
        u"4q8[8:3]"_s,
        u"6V82[4:1]"_s,
        u"8^2[8:1]*-4[8:1]"_s,
    };
    QString text = u"(180){8}\n"_s;
    int notes = 0;
    int index = 0;
    int bar = 0;
    while (notes < noteCount) {
        if (bar % 16 == 15)
            text += u"(175.5){16}"_s;
        for (int beat = 0; beat < 8 && notes < noteCount; ++beat, ++index) {
            if (withSlides && index % 3 == 0) {
                text += slideTokens.at(index % slideTokens.size());
                notes += 1;
            } else {
                const QString& token = tokens.at(index % tokens.size());
                text += token;
                notes += token.count(u'/') + token.count(u'`') + 1;
            }
            text += u',';
        }
        text += u'\n';
        ++bar;
    }
    text += u"E\n"_s;
    return text;
}

// Counts the notes of a token the way the generators below do: one per "/"
// or "`" separated part, one per slide path after "*".
inline int tokenNoteCount(const QString& token)
{
    return int(token.count(u'/') + token.count(u'`') + token.count(u'*')) + 1;
}

// One slide of every shape (straight, arcs, V, p/q, pp/qq, s/z, wifi) and two
// chains.
inline const QList<QString>& slideShapeTokens()
{
    static const QList<QString> slides = {
        u"1-5[8:1]"_s,
        u"2^4[8:1]"_s,
        u"3<7[4:1]"_s,
        u"4>8[4:1]"_s,
        u"5v2[8:1]"_s,
        u"6V82[4:1]"_s,
        u"7p3[4:1]"_s,
        u"8q4[4:1]"_s,
        u"1pp5[4:1]"_s,
        u"2qq6[4:1]"_s,
        u"3s7[8:3]"_s,
        u"4z8[8:3]"_s,
        u"5w1[4:1]"_s,
        u"6-2q7[4:1]"_s,
        u"7-3-5[2:1]"_s,
        u"8<3[8:1]"_s,
    };
    return slides;
}

// A mixed difficulty of about noteCount notes, about 22 % of them slides:
// taps, breaks, ex notes, holds, touches, touch holds, every slide shape,
// chains, "*" branches, slides with head modifiers and "/" pairs, eight
// groups a line, with a tempo change every 64 groups.
inline QString mixedDifficulty(int noteCount)
{
    static const QList<QString> others = {
        u"1"_s,
        u"2/7"_s,
        u"3h[4:1]"_s,
        u"C"_s,
        u"4b"_s,
        u"B2/E6"_s,
        u"5x"_s,
        u"6h[8:3]"_s,
        u"A3f"_s,
        u"Ch[2:1]"_s,
        u"8"_s,
        u"1`2"_s,
        u"D4"_s,
        u"7bx"_s,
        u"E1h[4:1]"_s,
        u"3/6"_s,
    };
    static const QList<QString> slides = [] {
        // The shapes without the last arc, then a branch and head modifiers.
        QList<QString> list = slideShapeTokens().first(15);
        list << u"8^3[8:1]*-2[8:1]"_s << u"1b-5[8:1]"_s << u"2x>6[8:1]/5"_s;
        return list;
    }();
    QString text = u"(180){8}\n"_s;
    int notes = 0;
    int group = 0;
    int other = 0;
    int slide = 0;
    int slideNotes = 0;
    while (notes < noteCount) {
        if (group % 64 == 0 && group > 0)
            text += (group / 64) % 2 == 1 ? u"(175.5)"_s : u"(180)"_s;
        // Slides while they stay under 22 % of the notes so far.
        const bool takeSlide = slideNotes * 100 < (notes + 1) * 22;
        const QString& token = takeSlide ? slides.at(slide++ % slides.size()) : others.at(other++ % others.size());
        const int count = tokenNoteCount(token);
        notes += count;
        if (takeSlide)
            slideNotes += count;
        text += token;
        text += u',';
        if (++group % 8 == 0)
            text += u'\n';
    }
    text += u"\nE\n"_s;
    return text;
}

// noteCount slides of every shape, chains and wifi included, eight a line.
inline QString slideDifficulty(int noteCount)
{
    const QList<QString>& slides = slideShapeTokens();
    QString text = u"(160){8}\n"_s;
    for (int i = 0; i < noteCount; ++i) {
        text += slides.at(i % slides.size());
        text += u',';
        if (i % 8 == 7)
            text += u'\n';
    }
    text += u"\nE\n"_s;
    return text;
}

// noteCount slide paths of several segments each, eight groups a line, the
// shapes drawn from the slide catalogue's own keys: chains of two to five
// segments whose every key starts where the last ended (such as "4pp1qq8[8:5]"),
// chains with a duration for each segment ("1-5-1[2:1]" written out per
// segment), "*" groups of two or three paths on one head, and wifi slides.
// The same text on every run (a fixed linear congruential sequence).
inline QString chainedSlideDifficulty(int noteCount)
{
    struct Key {
        QString text; // without its start digit
        int end = 1;
    };
    // Keys by start button, from the catalogue's entries with geometry.
    static const QList<QList<Key>> byStart = [] {
        QList<QList<Key>> keys(9);
        for (const simai::SlideCatalogueEntry& entry : simai::slideCatalogue().entries) {
            if (!entry.hasGeometry || entry.wifi || entry.key.size() < 2 || entry.key.at(0) < u'1'
                || entry.key.at(0) > u'8')
                continue;
            keys[entry.key.at(0).unicode() - u'0'].append({ entry.key.mid(1), entry.end });
        }
        return keys;
    }();
    static const QList<QString> wifi = [] {
        QList<QString> list;
        for (const simai::SlideCatalogueEntry& entry : simai::slideCatalogue().entries)
            if (entry.hasGeometry && entry.wifi)
                list.append(entry.key);
        return list;
    }();
    quint32 seed = 12345u;
    const auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    // One path from `start`: `segments` keys, each beginning where the last ended.
    const auto path = [&](int start, int segments, bool perSegment) {
        QString text;
        int at = start;
        for (int s = 0; s < segments; ++s) {
            const QList<Key>& choices = byStart.at(at);
            if (choices.isEmpty())
                break;
            const Key& key = choices.at(next(int(choices.size())));
            text += key.text;
            if (perSegment)
                text += u"[2:1]"_s;
            at = key.end;
        }
        if (!perSegment)
            text += u"[8:5]"_s;
        return text;
    };
    QString text = u"(160){8}\n"_s;
    int notes = 0;
    int group = 0;
    while (notes < noteCount) {
        const int start = 1 + next(8);
        QString token = QString::number(start);
        switch (group % 4) {
        case 0:
            token += path(start, 2 + next(4), false);
            notes += 1;
            break;
        case 1:
            token += path(start, 2 + next(3), true);
            notes += 1;
            break;
        case 2: {
            const int paths = 2 + next(2);
            for (int p = 0; p < paths; ++p) {
                if (p > 0)
                    token += u'*';
                token += path(start, 1 + next(3), false);
            }
            notes += paths;
            break;
        }
        default:
            token = wifi.isEmpty() ? token + path(start, 2, false) : wifi.at(next(int(wifi.size()))) + u"[4:1]"_s;
            notes += 1;
            break;
        }
        text += token;
        text += u',';
        if (++group % 8 == 0)
            text += u'\n';
    }
    text += u"\nE\n"_s;
    return text;
}

} // namespace vorlane::bench
