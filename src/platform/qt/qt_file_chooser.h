#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/file_chooser.h"

namespace gm {

// "All Files(*.ini)|*.ini||" as a Qt name filter list: each description with its
// patterns, ";;" between filters ("All Files(*.ini)" stays as it is when it already ends
// in its patterns, otherwise " (patterns)" is added; ';' between patterns becomes ' ').
QString translateFileFilter(std::u16string_view filter);

// The open and save dialogs, with the request's filter, default extension, start folder
// and overwrite prompt.
class QtFileChooser final : public FileChooser {
public:
    std::optional<std::u16string> choose(const FileDialogRequest& request) override;
    void setOwner(QWidget* owner) { m_owner = owner; }

private:
    QPointer<QWidget> m_owner;
};

}  // namespace gm
