/*
 * Turns a message given in either interface language into the wanted one by table lookup, and
 * keeps one process-wide language source that localizedMessage() consults. messageInLanguage()
 * tries the cases in a fixed order: whole messages, then file messages built from a lead, a path
 * and a reason, then messages that open with a known lead, then messages that close with a known
 * ending. The first match wins, and any other text comes back unchanged. The language source is a
 * callable stored behind a mutex: setMessageLanguageSource() replaces it, and localizedMessage()
 * copies it under the lock and calls it afterwards.
 */
#include "platform/message_texts.h"

#include <mutex>
#include <optional>

namespace gm {

namespace {

// One message in both languages; the views point at string literals, so the tables own no storage
// of their own.
struct MessagePair {
    std::u16string_view chinese;
    std::u16string_view english;
};

// Whole messages. Where a message was known in one language only, that text stays as it
// was for its own language and the other one is written here.
constexpr MessagePair kMessages[] = {
    {u"加密宏不能修改", u"Cryptographic macros cannot be modified"},
    {u"超出限制!", u"More than limit!"},
    {u"错误!", u"Error!"},
    {u"列表框出错", u"List box error"},
    {u"[X]数值越界!", u"[X] value out of range!"},
    {u"[Y]数值超出!", u"[Y] value out of range!"},
    {u"最小值: 1 !", u"Min Value: 1 !"},
    {u"请选择一个宏", u"Please select a macro"},
    {u"请选择条目", u"Please select an item"},
    {u"名称不能为空!", u"The name cannot be empty!"},
    {u"名称重复!", u"Double name!"},
    {u"找不到文件!", u"not find File!"},
    {u"无效: 请删除无效字符", u"Invalid: Delete Invalid character"},
    {u"宏组数量已超出!", u"More than limit!"},
    {u"录制中", u"Recording"},
    {u"找不到配置文件", u"Configuration file not found"},
    {u"加载ini错误！", u"Error loading the ini file!"},
    {u"宏内容出错!", u"Macro content error!"},
    {u"枪械图片丢失，未能对应!", u"Weapon picture missing, cannot be shown!"},
    {u"宏存储过多，请减少宏定义按键个数！", u"Too many macros to store: assign macros to fewer buttons!"},
    {u"Error：Config.ini文件不存在!", u"Error: the file Config.ini does not exist!"},
    {u"Error：ConfigReset.ini文件不存在!", u"Error: the file ConfigReset.ini does not exist!"},
    {u"找不到文件。", u"Can't find the file."},
    {u"新建宏文件失败!", u"Create new mac_file Fail!"},
};

// Messages that end in a known text after a name.
constexpr MessagePair kEndings[] = {
    {u"' 名称重复!", u"' Double name!"},
};

// Messages that begin with a known text before a name.
constexpr MessagePair kLeads[] = {
    {u"宏组名称无效（最多 59 个字符，首尾不能是空白或引号）：",
     u"Invalid group name (at most 59 characters, no blank or quote at either end): "},
};

// "Can't read the file PATH: REASON." and its kin: a known lead, the file, a known reason.
struct FramePair {
    std::u16string_view chineseLead;
    std::u16string_view englishLead;
};
// Each lead is followed by the file path and then one of the reasons below, joined by ": " and
// closed by "." in English, and by the full-width "：" and "。" in Chinese.
constexpr FramePair kFileFrames[] = {
    {u"无法读取文件 ", u"Can't read the file "},
    {u"无法保存文件 ", u"Can't save the file "},
};
constexpr MessagePair kFileReasons[] = {
    {u"文件不存在", u"it does not exist"},
    {u"它不是普通文件", u"it is not a regular file"},
    {u"无法读取其内容", u"it cannot be read"},
    {u"其文本无法解码", u"its text cannot be decoded"},
    {u"某个值含有控制字符", u"a value holds a control character"},
    {u"文件或其所在文件夹无法写入", u"the file or its folder cannot be written"},
    {u"无法读取或不是普通文件", u"it cannot be read or is not a regular file"},
    {u"无法写入", u"it cannot be written"},
};

// False when the ending is longer than the text, which also keeps the substr start from wrapping
// around below zero.
bool endsWith(std::u16string_view text, std::u16string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

bool startsWith(std::u16string_view text, std::u16string_view head) {
    return text.size() >= head.size() && text.substr(0, head.size()) == head;
}

// Recognises a file message in either language and rebuilds it in the wanted one, keeping the path
// as it stands. For example, "Can't read the file /tmp/a.ini: it does not exist." with english
// false becomes "无法读取文件 /tmp/a.ini：文件不存在。". Nothing is returned when no frame and reason fit.
std::optional<std::u16string> fileMessageInLanguage(std::u16string_view text, bool english) {
    for (const FramePair& frame : kFileFrames) {
        for (const bool fromEnglish : {true, false}) {
            const std::u16string_view lead = fromEnglish ? frame.englishLead : frame.chineseLead;
            if (!startsWith(text, lead)) continue;
            for (const MessagePair& reason : kFileReasons) {
                const std::u16string ending = fromEnglish ? u": " + std::u16string(reason.english) + u"."
                                                          : u"：" + std::u16string(reason.chinese) + u"。";
                // The length check keeps the lead and the ending from overlapping; the path
                // between them may be empty.
                if (text.size() < lead.size() + ending.size() || !endsWith(text, ending)) continue;
                const std::u16string_view file = text.substr(lead.size(), text.size() - lead.size() - ending.size());
                if (english) {
                    return std::u16string(frame.englishLead) + std::u16string(file) + u": " +
                           std::u16string(reason.english) + u".";
                }
                return std::u16string(frame.chineseLead) + std::u16string(file) + u"：" +
                       std::u16string(reason.chinese) + u"。";
            }
        }
    }
    return std::nullopt;
}

// A function-local static, built on first use, so the lock exists whatever order the static
// objects of different files are initialised in.
std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<bool()>& languageSource() {
    static std::function<bool()> source;
    return source;
}


}  // namespace

std::u16string messageInLanguage(std::u16string_view text, bool english) {
    // A Chinese text is matched first: the group limit's own Chinese wording shares its
    // English text with the general limit, and stays as it is in Chinese.
    for (const MessagePair& pair : kMessages) {
        if (text == pair.chinese) {
            return std::u16string(english ? pair.english : pair.chinese);
        }
    }
    // Only texts that match no Chinese entry reach this loop. For the English text "More than
    // limit!", which two entries share, the first entry wins, so turned into Chinese it becomes
    // "超出限制!".
    for (const MessagePair& pair : kMessages) {
        if (text == pair.english) {
            return std::u16string(english ? pair.english : pair.chinese);
        }
    }
    if (auto framed = fileMessageInLanguage(text, english)) {
        return *std::move(framed);
    }
    // The rest of the text after the lead, such as a group name, is carried over unchanged.
    for (const MessagePair& pair : kLeads) {
        for (const std::u16string_view lead : {pair.chinese, pair.english}) {
            if (startsWith(text, lead)) {
                return std::u16string(english ? pair.english : pair.chinese) + std::u16string(text.substr(lead.size()));
            }
        }
    }
    // For example, "'Fire' Double name!" splits into the head "'Fire" and the ending "' Double
    // name!", and for Chinese becomes "'Fire' 名称重复!". A bare "Double name!" never gets this far,
    // because the whole-message table already caught it.
    for (const MessagePair& pair : kEndings) {
        for (const std::u16string_view ending : {pair.chinese, pair.english}) {
            if (endsWith(text, ending)) {
                const std::u16string_view head = text.substr(0, text.size() - ending.size());
                return std::u16string(head) + std::u16string(english ? pair.english : pair.chinese);
            }
        }
    }
    return std::u16string(text);
}

// The new source replaces any earlier one; an empty function makes localizedMessage() return texts
// unchanged again.
void setMessageLanguageSource(std::function<bool()> english) {
    std::lock_guard lock(sourceMutex());
    languageSource() = std::move(english);
}

std::u16string localizedMessage(std::u16string_view text) {
    std::function<bool()> source;
    {
        std::lock_guard lock(sourceMutex());
        // The callable is copied under the lock and called without it. This way a slow source
        // cannot block setMessageLanguageSource(), a source that calls it cannot deadlock, and a
        // replacement made meanwhile leaves this copy intact.
        source = languageSource();
    }
    if (!source) {
        return std::u16string(text);
    }
    return messageInLanguage(text, source());
}

}  // namespace gm
