/*
 * Builds the recoil dialog's list of accessible controls from its layout and state, and maps
 * between edit numbers and ChildWindow ids. Builder appends one control for each entry that has a
 * rectangle and a name, taking names from skin captions or from built-in English or Chinese words.
 * recoilClickPoint finds a point that the layout's hit-testing gives to an entry, so that a
 * synthetic press there clicks it.
 */
#include "dialogs/recoil_dialog_access.h"

#include <string>

#include "config/ui_language.h"

namespace gm {

namespace {

class Builder {
public:
    Builder(const RecoilDialogState& state, std::int32_t uiLanguage)
        : m_state(state), m_layout(state.layout()), m_english(isEnglish(uiLanguage)) {}

    std::vector<AccessControl> build() {
        add(7, AccessRole::Text, caption(7, u"Recoil control", u"压枪控制"));
        // The icon of the title bar closes the dialog as Close does.
        add(0, AccessRole::PushButton, caption(1, u"Close", u"关闭"));
        std::u16string weapon(m_english ? u"Weapon: " : u"武器：");
        weapon += m_state.buttonText(kGunNameButton);
        if (AccessControl* c = add(kGunListButton, AccessRole::ComboBox, std::move(weapon))) {
            c->opensPopup = true;
        }
        const Texts edits[kGunEditCount] = {
            {u"Strength", u"力度"}, {u"Repeat count", u"重复次数"}, {u"Interval (ms)", u"间隔（毫秒）"}};
        for (int k = 0; k < kGunEditCount; ++k) {
            const SkinRect rect = m_layout.editRect(k);
            // Edits take their rectangles from editRect rather than from button entries, and they
            // bypass add, so they have no name check.
            if (rect.isEmpty()) {
                continue;
            }
            AccessControl& c = m_controls.emplace_back();
            c.id = recoilEditId(k);
            c.role = AccessRole::TextField;
            c.name = caption(10 + k, edits[k].english, edits[k].chinese);
            c.rect = rect;
            // The repeat-count edit is disabled whenever the state turns repeat editing off, as
            // held mode does.
            c.disabled = k == kRepeatEdit && !m_state.repeatEditEnabled();
        }
        mode(kGunRepeatModeButton, u"Repeat N times", u"循环指定次数");
        mode(kGunHeldModeButton, u"Repeat while held", u"按住时循环");
        // With empty fallback words, the hint is listed only when the skin gives it a caption.
        add(13, AccessRole::Text, caption(13, u"", u""));
        add(1, AccessRole::PushButton, caption(1, u"Close", u"关闭"));
        add(2, AccessRole::PushButton, caption(2, u"Apply", u"应用"));
        add(3, AccessRole::PushButton, caption(3, u"Cancel", u"取消"));
        return std::move(m_controls);
    }

private:
    struct Texts {
        std::u16string_view english;
        std::u16string_view chinese;
    };

    std::u16string caption(std::int32_t entry, std::u16string_view english, std::u16string_view chinese) const {
        const std::u16string& own = m_layout.button(entry).caption;
        return own.empty() ? std::u16string(m_english ? english : chinese) : own;
    }

    // Returns a pointer into m_controls that stays valid only until the next control is added.
    // Callers use it at once.
    AccessControl* add(std::int32_t entry, AccessRole role, std::u16string name) {
        const SkinRect rect = m_layout.button(entry).rect();
        if (rect.isEmpty() || name.empty()) {
            return nullptr;
        }
        AccessControl& c = m_controls.emplace_back();
        c.id = {AccessLayout::Recoil, entry};
        c.role = role;
        c.name = std::move(name);
        c.rect = rect;
        return &c;
    }

    void mode(std::int32_t entry, std::u16string_view english, std::u16string_view chinese) {
        if (AccessControl* c = add(entry, AccessRole::RadioButton, caption(entry, english, chinese))) {
            c->checkable = true;
            // Checked when the selected weapon's mode shows this entry's indicator. In modes 1 and
            // 3 neither radio button is checked.
            c->checked = m_state.indicatorButton() == entry;
            c->group = AccessGroup::PlaybackModes;
        }
    }

    const RecoilDialogState& m_state;
    const SkinLayout& m_layout;
    bool m_english;
    std::vector<AccessControl> m_controls;
};

}  // namespace

std::vector<AccessControl> recoilDialogControls(const RecoilDialogState& state, std::int32_t uiLanguage) {
    return Builder(state, uiLanguage).build();
}

AccessId recoilEditId(int edit) {
    // For example, edit 2 becomes ChildWindow entry 3. recoilEditOf maps it back, and gives -1 for
    // entry 4 or for a Recoil id.
    return {AccessLayout::ChildWindow, edit + 1};
}

int recoilEditOf(const AccessId& id) {
    const int edit = id.entry - 1;
    return id.layout == AccessLayout::ChildWindow && edit >= 0 && edit < kGunEditCount ? edit : -1;
}

std::optional<std::pair<std::int32_t, std::int32_t>> recoilClickPoint(const RecoilDialogState& state,
                                                                       std::int32_t entry) {
    const SkinLayout& layout = state.layout();
    const SkinRect r = layout.button(entry).rect();
    if (r.isEmpty()) {
        return std::nullopt;
    }
    const auto hits = [&](std::int32_t x, std::int32_t y) { return layout.hitTest(x, y, 0, kGunButtonCount - 1); };
    // Tries the centre first: a 30x10 rect at (10, 20) gives the point (25, 25).
    const std::int32_t cx = r.left + r.width() / 2;
    const std::int32_t cy = r.top + r.height() / 2;
    if (hits(cx, cy) == entry) {
        return std::pair(cx, cy);
    }
    // Otherwise scans every second pixel, row by row, for the first point that the entry owns.
    for (std::int32_t y = r.top; y < r.bottom; y += 2) {
        for (std::int32_t x = r.left; x < r.right; x += 2) {
            if (hits(x, y) == entry) {
                return std::pair(x, y);
            }
        }
    }
    return std::nullopt;
}

}  // namespace gm
