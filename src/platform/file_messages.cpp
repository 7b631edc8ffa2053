/*
 * Builds the UTF-16 texts that name a file the program could not read or save, joining a lead, the
 * path through fromPath and a reason through fromUtf8. The English-only forms take their reason
 * from an ini state or status; the bilingual form takes a LocalText and picks the language through
 * uiLanguage.
 */
#include "platform/file_messages.h"

#include "platform/text.h"

namespace gm {

namespace {

std::u16string fileMessage(std::u16string_view lead, const std::filesystem::path& file,
                           const char* reason) {
    std::u16string text(lead);
    text += fromPath(file);
    text += u": ";
    text += fromUtf8(reason);
    text += u".";
    return text;
}

}  // namespace

std::u16string cannotReadMessage(const std::filesystem::path& file, ini::FileState state) {
    // A state of Ok is given a reason of its own rather than the state's text.
    return fileMessage(u"Can't read the file ", file,
                       state == ini::FileState::Ok ? "it cannot be read" : ini::fileStateText(state));
}

const char* saveFailureReason(ini::Status status) {
    switch (status) {
    case ini::Status::Ok: return "";
    case ini::Status::ControlCharacter: return "a value holds a control character";
    case ini::Status::Undecodable: return "its text cannot be decoded";
    case ini::Status::WriteFailed: return "the file or its folder cannot be written";
    case ini::Status::Unreadable: return "it cannot be read or is not a regular file";
    }
    // Reached only for a value outside the listed enumerators.
    return "it cannot be written";
}

std::u16string cannotSaveMessage(const std::filesystem::path& file, ini::Status status) {
    return fileMessage(u"Can't save the file ", file, saveFailureReason(status));
}

LocalText fileStateReason(ini::FileState state) {
    switch (state) {
    case ini::FileState::Missing: return {u"it does not exist", u"文件不存在"};
    case ini::FileState::NotRegular: return {u"it is not a regular file", u"它不是普通文件"};
    case ini::FileState::Undecodable: return {u"its text cannot be decoded", u"其文本无法解码"};
    // Ok and Unreadable share the generic reason below.
    case ini::FileState::Ok:
    case ini::FileState::Unreadable: break;
    }
    return {u"it cannot be read", u"无法读取其内容"};
}

std::u16string cannotReadMessage(const std::filesystem::path& file, const LocalText& reason,
                                 int uiLanguage) {
    // Only 1 selects English; every other value gets the Chinese text with full-width colon and
    // full stop.
    if (uiLanguage == 1) {
        return u"Can't read the file " + fromPath(file) + u": " + reason.english + u".";
    }
    return u"无法读取文件 " + fromPath(file) + u"：" + reason.chinese + u"。";
}

}  // namespace gm
