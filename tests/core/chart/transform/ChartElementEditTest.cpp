#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"

#include <gtest/gtest.h>

using namespace vorlane::chart_transform;
using namespace Qt::StringLiterals;

namespace {

struct ElementCase {
    QString text;
    int start;
    int end; // -1: to the end of the text
    QString cleared;
    int clearedCount;
    QString reset;
    int resetCount;
};

class ElementEditTest : public testing::TestWithParam<ElementCase> { };

TEST_P(ElementEditTest, EmptiesCompleteElementsAndKeepsTiming)
{
    const ElementCase& c = GetParam();
    const int end = c.end < 0 ? static_cast<int>(c.text.size()) : c.end;
    int changed = -1;
    EXPECT_EQ(clearCompleteElements(c.text, c.start, end, &changed), c.cleared) << c.text.toStdString();
    EXPECT_EQ(changed, c.clearedCount) << c.text.toStdString();
    EXPECT_EQ(resetTapNotes(c.text, c.start, end, &changed), c.reset) << c.text.toStdString();
    EXPECT_EQ(changed, c.resetCount) << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ElementEditTest,
    testing::Values(ElementCase { u"1,2/3,(150){8}4h[4:1],5"_s, 0, -1, u",,(150){8},5"_s, 3, u"1,1,(150){8}1,5"_s, 2 },
        // starting inside a duration leaves that element alone
        ElementCase { u"1,4h[4:1],2,3,"_s, 5, -1, u"1,4h[4:1],,,"_s, 2, u"1,4h[4:1],1,1,"_s, 2 },
        // commas inside groups do not end elements; a stray "]" does not go below 0
        ElementCase { u"1-5[8:1,2],]3,4,"_s, 0, -1, u",,,"_s, 3, u"1,1,1,"_s, 3 },
        ElementCase {
            u"1,|| comment, 1, 2\n3,4,"_s, 0, -1, u",|| comment, 1, 2\n,,"_s, 3, u"1,|| comment, 1, 2\n1,1,"_s, 2 },
        ElementCase { u"1 ,"_s, 0, -1, u" ,"_s, 1, u"1 ,"_s, 0 },
        ElementCase { u"1,2,3,"_s, 2, 4, u"1,,3,"_s, 1, u"1,1,3,"_s, 1 },
        // an element the selection does not close stays
        ElementCase { u"1,2,3,"_s, 2, 3, u"1,2,3,"_s, 0, u"1,2,3,"_s, 0 },
        // a selection inside a leading BPM mark still reaches the element's notes
        ElementCase { u"1,(150)2,"_s, 3, -1, u"1,(150),"_s, 1, u"1,(150)1,"_s, 1 },
        // after a leading divisor that began an element, the element is complete
        ElementCase { u"1,{8}2,"_s, 5, -1, u"1,{8},"_s, 1, u"1,{8}1,"_s, 1 },
        ElementCase { u"1,2h2,"_s, 3, -1, u"1,2h2,"_s, 0, u"1,2h2,"_s, 0 },
        ElementCase { u"(150)(160),"_s, 0, -1, u"(150)(160),"_s, 0, u"(150)(160),"_s, 0 },
        ElementCase { u""_s, 0, 0, u""_s, 0, u""_s, 0 }, ElementCase { u"1,2,"_s, 2, 2, u"1,2,"_s, 0, u"1,2,"_s, 0 },
        // an element over two lines: the tap stands on the comma's line, which
        // keeps its note and comma together
        ElementCase { u"<HS*1.5>\n2b,3,"_s, 0, -1, u"\n,,"_s, 2, u"\n1,1,"_s, 2 },
        ElementCase { u"2\n,"_s, 0, -1, u"\n,"_s, 1, u"\n1,"_s, 1 },
        // ranges are clamped
        ElementCase { u"1,2,"_s, -5, 99, u",,"_s, 2, u"1,1,"_s, 1 }));

TEST(ElementEditTest, SelectionTextIsRecoveredFromTheReturnedText)
{
    const QString text = u"(120){4}1,2h[4:1],3-7[8:1],4,"_s;
    const int start = 10;
    const int end = static_cast<int>(text.size()) - 2;
    const QString out = clearCompleteElements(text, start, end);
    const QString selection = out.mid(start, out.size() - (text.size() - end) - start);
    EXPECT_EQ(selection, u",,"_s);
    EXPECT_EQ(detail::commentStartIn(u"1,||x"_s, 0, 5), 2);
    EXPECT_EQ(detail::commentStartIn(u"1,||x"_s, 0, 2), -1);
    EXPECT_EQ(detail::commentStartIn(u"1,||x"_s, 3, 5), -1);
}

} // namespace
