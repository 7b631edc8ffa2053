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
    return "it cannot be written";
}

std::u16string cannotSaveMessage(const std::filesystem::path& file, ini::Status status) {
    return fileMessage(u"Can't save the file ", file, saveFailureReason(status));
}

}  // namespace gm
