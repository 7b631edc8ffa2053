/*
 * Answers choose() with preset paths in order, recording each request first, so requests() also
 * lists the calls answered with cancel once the answers have run out; addAnswer appends further
 * answers to the queue.
 */
#include "platform/file_chooser.h"

namespace gm {

ScriptedFileChooser::ScriptedFileChooser(std::vector<std::optional<std::u16string>> answers)
    : m_answers(std::move(answers)) {}

std::optional<std::u16string> ScriptedFileChooser::choose(const FileDialogRequest& request) {
    m_requests.push_back(request);
    if (m_next >= m_answers.size()) {
        return std::nullopt;
    }
    return m_answers[m_next++];
}

void ScriptedFileChooser::addAnswer(std::optional<std::u16string> answer) {
    m_answers.push_back(std::move(answer));
}

}  // namespace gm
