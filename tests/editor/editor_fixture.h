/*
 * Shared gtest scaffolding for editor tests: EditorFixture builds a macro folder inside a TempDir,
 * writes group files and an index from GroupContents, loads them into the GroupList and
 * MacroTable, and opens group 0 so the MacroEditor sees that store. The editor holds pointers to
 * the table, groups, folder and language, so a test can change language or table records directly
 * and then ask the editor to refill. onDisk rereads one macro from its group file to check what an
 * edit stored, and messages returns what the installed RecordingMessageSink captured.
 */
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/macro_editor.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
// Lets gtest print a ListRow in a failed EXPECT_EQ as {UTF-8 text,style} rather than as raw bytes.
inline void PrintTo(const ListRow& row, std::ostream* os) {
    *os << '{' << toUtf8(row.text) << ',' << row.style << '}';
}
}  // namespace gm

namespace gm::test {

struct GroupContents {
    std::u16string name;
    std::vector<Macro> macros;
    bool protectedGroup = false;
};

// repeatCount starts at 1 and events are appended in the order given; tests that need another
// count overwrite it afterwards.
inline Macro macroOf(std::u16string_view name, const std::vector<MacroEvent>& events) {
    Macro m;
    setMacroName(m, name);
    m.repeatCount = 1;
    for (const MacroEvent& e : events) {
        appendEvent(m, e);
    }
    return m;
}

// A macro folder in a temporary folder, the store read from it, and an editor over it.
class EditorFixture : public ::testing::Test {
protected:
    // The ini cache is cleared so reads see the files this test writes. m_scoped is built from
    // sink, which is declared before it, so the sink already exists when it is installed.
    EditorFixture() : m_scoped(sink) {
        ini::clearCache();
        std::filesystem::create_directories(folder);
    }

    // Order matters: the group files and the index are written first, then the index and names are
    // loaded, and only then is group 0 opened into the table. Groups are indexed in the order of
    // contents.
    void makeGroups(const std::vector<GroupContents>& contents) {
        GroupList index;
        for (const GroupContents& group : contents) {
            index.append(group.name);
            writeGroup(*groupFilePath(folder, group.name), group.macros, group.protectedGroup);
        }
        writeGroupIndex(index, folder);
        loadGroupIndex(groups, folder);
        loadMacroNames(groups, folder);
        openGroup(groups, 0, true, table, folder, language);
    }

    // Macro of a group as its file holds it now.
    Macro onDisk(int group, int macro) {
        Macro m;
        readMacroAt(*groupFilePath(folder, groups.names[static_cast<std::size_t>(group)]), macro,
                    language, m);
        return m;
    }

    // The row of a group's macro in the macro list (unfolding the group).
    void showMacro(int group, int macro) {
        // A folded group has no macro rows, so it is unfolded and the list rebuilt before the rows
        // are searched. FAIL only ends this helper, not the calling test.
        editor.setExpanded(group, true);
        editor.RebuildMacroList();
        const auto& rows = editor.macroRowTable();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].isGroup && rows[i].group == group && rows[i].macro == macro) {
                editor.selectMacroRow(static_cast<int>(i));
                return;
            }
        }
        FAIL() << "no row for the macro";
    }

    std::vector<std::u16string> messages() const { return sink.messages(); }

    TempDir dir;
    std::filesystem::path folder = dir.path() / "macro";
    MacroTable table;
    GroupList groups;
    std::int32_t language = 1;
    RecordingMessageSink sink;
    // Declared after table, groups, folder and language because it is built from their addresses.
    MacroEditor editor{{&table, &groups, &folder, &language}};

private:
    ScopedMessageSink m_scoped;
};

}  // namespace gm::test
