#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gm {

// What a file dialog is asked for. The filter is written as the platform spells it
// ("All Files(*.ini)|*.ini||"); the window's implementation translates it.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::u16string filter;
    std::u16string defaultExtension;  // without the dot; empty for none
    std::u16string startFolder;
    std::u16string initialName;
    bool hideReadOnly = false;        // OFN_HIDEREADONLY
    bool readOnlyChecked = false;     // OFN_READONLY
    bool overwritePrompt = false;     // OFN_OVERWRITEPROMPT
};

// The platform's open and save dialogs, behind an interface so that the logic is
// testable. Returns the chosen path, or nothing when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::u16string> choose(const FileDialogRequest& request) = 0;
};

// Answers with preset paths, in order, and keeps the requests: for the command line,
// which takes the file from its arguments, and for tests. Answers "cancel" when empty.
class ScriptedFileChooser final : public FileChooser {
public:
    ScriptedFileChooser() = default;
    explicit ScriptedFileChooser(std::vector<std::optional<std::u16string>> answers);
    std::optional<std::u16string> choose(const FileDialogRequest& request) override;

    void addAnswer(std::optional<std::u16string> answer);
    const std::vector<FileDialogRequest>& requests() const { return m_requests; }

private:
    std::vector<std::optional<std::u16string>> m_answers;
    std::size_t m_next = 0;
    std::vector<FileDialogRequest> m_requests;
};

}  // namespace gm
