#include "platform/message_texts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/message_sink.h"

namespace gm {
namespace {

TEST(MessageTexts, EveryMessageHasBothLanguages) {
    struct Case {
        std::u16string given;
        std::u16string chinese;
        std::u16string english;
    };
    const Case cases[] = {
        // Known in one language only: that text stays for its language.
        {u"加密宏不能修改", u"加密宏不能修改", u"Cryptographic macros cannot be modified"},
        {u"名称不能为空!", u"名称不能为空!", u"The name cannot be empty!"},
        {u"[X]数值越界!", u"[X]数值越界!", u"[X] value out of range!"},
        {u"[Y]数值超出!", u"[Y]数值超出!", u"[Y] value out of range!"},
        {u"找不到配置文件", u"找不到配置文件", u"Configuration file not found"},
        {u"列表框出错", u"列表框出错", u"List box error"},
        {u"More than limit!", u"超出限制!", u"More than limit!"},
        {u"Error!", u"错误!", u"Error!"},
        {u"Double name!", u"名称重复!", u"Double name!"},
        {u"Min Value: 1 !", u"最小值: 1 !", u"Min Value: 1 !"},
        // The group limit keeps its own Chinese wording.
        {u"宏组数量已超出!", u"宏组数量已超出!", u"More than limit!"},
        // A name before a known ending stays.
        {u"'New' Double name!", u"'New' 名称重复!", u"'New' Double name!"},
        {u"'宏 1' 名称重复!", u"'宏 1' 名称重复!", u"'宏 1' Double name!"},
        // A file's message with a known reason: the file stays, even with ": " in its name.
        {u"Can't read the file /tmp/a: b/config.ini: it does not exist.",
         u"无法读取文件 /tmp/a: b/config.ini：文件不存在。", u"Can't read the file /tmp/a: b/config.ini: it does not exist."},
        {u"无法读取文件 x.ini：其文本无法解码。", u"无法读取文件 x.ini：其文本无法解码。",
         u"Can't read the file x.ini: its text cannot be decoded."},
        {u"Can't save the file x.ini: the file or its folder cannot be written.",
         u"无法保存文件 x.ini：文件或其所在文件夹无法写入。",
         u"Can't save the file x.ini: the file or its folder cannot be written."},
        // A known text before a name.
        {u"Invalid group name (at most 59 characters, no blank or quote at either end):  x",
         u"宏组名称无效（最多 59 个字符，首尾不能是空白或引号）： x",
         u"Invalid group name (at most 59 characters, no blank or quote at either end):  x"},
        // Texts made for one language already, and unknown ones, pass as they are.
        {u"Can't read the file x.dat: damaged.", u"Can't read the file x.dat: damaged.",
         u"Can't read the file x.dat: damaged."},
        {u"Can't read the file : it does not exist", u"Can't read the file : it does not exist",
         u"Can't read the file : it does not exist"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageInLanguage(c.given, false), c.chinese);
        EXPECT_EQ(messageInLanguage(c.given, true), c.english);
    }
}

TEST(MessageTexts, ShownMessagesFollowTheInterfaceLanguageOnceItIsKnown) {
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    showMessage(u"加密宏不能修改");  // no language known: as given
    bool english = true;
    setMessageLanguageSource([&] { return english; });
    showMessage(u"加密宏不能修改");
    english = false;
    showMessage(u"Error!");
    EXPECT_TRUE(confirm(u"Double name!"));
    setMessageLanguageSource({});
    EXPECT_EQ(sink.messages(), (std::vector<std::u16string>{u"加密宏不能修改",
                                                            u"Cryptographic macros cannot be modified",
                                                            u"错误!", u"名称重复!"}));
}

}  // namespace
}  // namespace gm
