/*
 * Lookup, append and removal over the fixed-size group arrays; the name, macro count and macro
 * names of one group always share one slot index.
 */
#include "macro/group_list.h"

#include <algorithm>

namespace gm {

int GroupList::indexOf(std::u16string_view name) const {
    // The count is clamped so a count outside 0 .. 12 never reads past the arrays; the first exact
    // match wins.
    const int n = std::clamp(count, 0, kMaxGroups);
    for (int i = 0; i < n; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

bool GroupList::append(std::u16string name) {
    // A negative count is refused as well as a full list.
    if (count < 0 || count >= kMaxGroups) {
        return false;
    }
    const auto slot = static_cast<std::size_t>(count);
    names[slot] = std::move(name);
    // The slot may hold leftovers, so its macro count and names are reset with the name.
    macroCounts[slot] = 0;
    for (auto& n : macroNames[slot]) {
        n.clear();
    }
    ++count;
    return true;
}

void GroupList::remove(int index) {
    const int n = std::clamp(count, 0, kMaxGroups);
    if (index < 0 || index >= n) {
        return;
    }
    // Example: count 3, remove(0) moves slots 1 and 2 to 0 and 1, clears slot 2 and leaves count
    // 2.
    for (int i = index; i + 1 < n; ++i) {
        const auto to = static_cast<std::size_t>(i);
        names[to] = std::move(names[to + 1]);
        macroCounts[to] = macroCounts[to + 1];
        macroNames[to] = std::move(macroNames[to + 1]);
    }
    const auto last = static_cast<std::size_t>(n - 1);
    names[last].clear();
    macroCounts[last] = 0;
    for (auto& name : macroNames[last]) {
        name.clear();
    }
    count = n - 1;
}

}  // namespace gm
