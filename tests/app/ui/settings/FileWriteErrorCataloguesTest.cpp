// The file-write error sentences as the shipped catalogues render them.

#include "common/FileWriteErrorText.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// One error as the caller would report it, together with the full sentence a user of that language
// should see.
struct ShippedText {
    const char* language;
    const char* errorText; // picks the kind
    int fileError;
    const char* expected; // with the file name filled in
    // An errno value, left at 0 where the other two fields are enough to pick the sentence.
    int systemError = 0;
};

TEST(FileWriteErrorCatalogues, EachKindReadsAsWrittenInEveryLanguage)
{
    // The same five errors for each language. WriteError alone does not settle the kind: its text
    // turns it into a full disk or a file in use, and an empty text gives the unknown reason.
    // EROFS selects the read-only sentence although the file error is just OpenError.
    const ShippedText cases[] = {
        { "en_US", "No space left on device", QFileDevice::WriteError,
            "Couldn't write maidata.txt: the disk is full." },
        { "en_US", "being used by another process", QFileDevice::WriteError,
            "Couldn't write maidata.txt because another app is using it." },
        { "en_US", "", QFileDevice::PermissionsError, "Couldn't write maidata.txt: permission denied." },
        { "en_US", "", QFileDevice::WriteError, "Couldn't write maidata.txt: unknown reason." },
        { "en_US", "", QFileDevice::OpenError, "Couldn't write maidata.txt: the drive it is on is read-only.", EROFS },
        { "zh_CN", "No space left on device", QFileDevice::WriteError, "无法写入 maidata.txt：磁盘空间不足。" },
        { "zh_CN", "being used by another process", QFileDevice::WriteError,
            "无法写入 maidata.txt，文件正被其他程序占用。" },
        { "zh_CN", "", QFileDevice::PermissionsError, "无法写入 maidata.txt：没有写入权限。" },
        { "zh_CN", "", QFileDevice::WriteError, "无法写入 maidata.txt：原因不明。" },
        { "zh_CN", "", QFileDevice::OpenError, "无法写入 maidata.txt：它所在的驱动器是只读的。", EROFS },
        { "ja_JP", "No space left on device", QFileDevice::WriteError,
            "maidata.txt を書き込めませんでした。ディスクの空き容量が不足しています。" },
        { "ja_JP", "being used by another process", QFileDevice::WriteError,
            "maidata.txt を書き込めませんでした。別のアプリが使用中です。" },
        { "ja_JP", "", QFileDevice::PermissionsError,
            "maidata.txt を書き込めませんでした。書き込み権限がありません。" },
        { "ja_JP", "", QFileDevice::WriteError, "maidata.txt を書き込めませんでした。原因は不明です。" },
        { "ja_JP", "", QFileDevice::OpenError,
            "maidata.txt を書き込めませんでした。保存先のドライブが読み取り専用です。", EROFS },
    };
    for (const ShippedText& c : cases) {
        // The expected sentence names the failing row, since several rows share a language.
        SCOPED_TRACE(std::string(c.language) + " " + c.expected);
        QTranslator translator;
        // Fatal, because without the catalogue the comparison below would say nothing about its
        // wording.
        ASSERT_TRUE(translator.load(u":/i18n/"_s + QString::fromLatin1(c.language) + u".qm"_s));
        // Built before any translator of this loop is installed: the text keeps its id and
        // arguments and is looked up in toString(), so the language at rendering time decides.
        const vorlane::LocalizedText text
            = vorlane::fileWriteErrorText(u"maidata.txt"_s, c.fileError, QString::fromUtf8(c.errorText), c.systemError);
        QCoreApplication::installTranslator(&translator);
        const QString rendered = text.toString();
        // Removed before the next round, so a sentence missing from one catalogue cannot be filled
        // in from the previous one.
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(rendered, QString::fromUtf8(c.expected));
    }
}

} // namespace
