/*
 * Moves keyboard focus over the access controls of the page shown, which the caller passes in
 * reading order on each call. Tab and Shift-Tab step through tab stops, where each group of
 * controls gives a single stop; arrows move within a group, and keys on a slider become step
 * counts for the caller to apply. Space and Enter name the control to activate. The focus is kept
 * as an AccessId and looked up again on each key, so it outlives a rebuilt list.
 */
#include "skin/page_keyboard.h"

#include <algorithm>

namespace gm {

namespace {

// Far more steps than any slider has: Home and End.
constexpr int kToTheEnd = 1000;
// PageUp and PageDown move a slider by ten of its steps.
constexpr int kPageSteps = 10;

// Linear search by id; null when there is no focus or the id is not in the list, as after the page
// changed.
const AccessControl* find(const std::vector<AccessControl>& controls, const std::optional<AccessId>& id) {
    if (!id) {
        return nullptr;
    }
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const AccessControl& c) { return c.id == *id; });
    return it != controls.end() ? &*it : nullptr;
}

// The enabled members of a group, in order.
std::vector<const AccessControl*> members(const std::vector<AccessControl>& controls, AccessGroup group) {
    std::vector<const AccessControl*> found;
    for (const AccessControl& c : controls) {
        if (c.group == group && !c.disabled) {
            found.push_back(&c);
        }
    }
    return found;
}

}  // namespace

// Disabled controls and captions are not stops. Each group gives one stop at the place of its
// first enabled member: the focused member when focus is in the group, else its checked member,
// else its first; with profile 3 checked and focus elsewhere, Tab lands on profile 3. The group is
// never empty here, since the control that found it is an enabled member.
std::vector<AccessId> PageKeyboard::tabStops(const std::vector<AccessControl>& controls,
                                             std::optional<AccessId> focus) {
    const AccessControl* focused = find(controls, focus);
    std::vector<AccessId> stops;
    std::vector<AccessGroup> seen;
    for (const AccessControl& c : controls) {
        if (c.disabled || c.role == AccessRole::Text) {
            continue;
        }
        if (c.group == AccessGroup::None) {
            stops.push_back(c.id);
            continue;
        }
        if (std::find(seen.begin(), seen.end(), c.group) != seen.end()) {
            continue;
        }
        seen.push_back(c.group);
        const std::vector<const AccessControl*> group = members(controls, c.group);
        const AccessControl* stop = group.front();
        if (focused != nullptr && focused->group == c.group && !focused->disabled) {
            stop = focused;
        } else if (const auto chosen = std::find_if(group.begin(), group.end(),
                                                    [](const AccessControl* m) { return m->checked; });
                   chosen != group.end()) {
            stop = *chosen;
        }
        stops.push_back(stop->id);
    }
    return stops;
}

// Stops are built with from as the focus, so a focused group member is itself a stop. The list
// wraps: with 5 stops, forward from index 4 gives 0 and backward from 0 gives 4.
std::optional<AccessId> PageKeyboard::nextStop(const std::vector<AccessControl>& controls,
                                               std::optional<AccessId> from, bool forward) {
    const std::vector<AccessId> stops = tabStops(controls, from);
    if (stops.empty()) {
        return std::nullopt;
    }
    const auto at = from ? std::find(stops.begin(), stops.end(), *from) : stops.end();
    if (at == stops.end()) {
        // Not on a stop (nothing focused yet, or a control of a page no longer shown):
        // the next stop after where the control was in reading order, else the first.
        if (const AccessControl* c = find(controls, from)) {
            // Positions compare as indices into the controls vector, valid because find returns
            // pointers into it.
            const auto index = c - controls.data();
            for (std::size_t k = 0; k < stops.size(); ++k) {
                const AccessControl* s = find(controls, stops[forward ? k : stops.size() - 1 - k]);
                const auto sIndex = s - controls.data();
                if (forward ? sIndex > index : sIndex < index) {
                    return s->id;
                }
            }
        }
        return forward ? stops.front() : stops.back();
    }
    const auto index = static_cast<std::size_t>(at - stops.begin());
    const std::size_t count = stops.size();
    return stops[forward ? (index + 1) % count : (index + count - 1) % count];
}

PageKeyResult PageKeyboard::key(PageKey key, const std::vector<AccessControl>& controls) {
    PageKeyResult result;
    m_ring = true;
    if (key == PageKey::Tab || key == PageKey::BackTab) {
        // With no stops the focus is cleared and the key is left unhandled.
        const std::optional<AccessId> next = nextStop(controls, m_focus, key == PageKey::Tab);
        result.handled = next.has_value();
        result.focusMoved = next != m_focus;
        m_focus = next;
        return result;
    }
    // Every other key needs a focused control in the current list.
    const AccessControl* focused = find(controls, m_focus);
    if (focused == nullptr) {
        return result;
    }
    if (focused->slider) {
        // A greyed slider swallows its movement keys without steps; Space and Enter pass on.
        if (focused->disabled) {
            result.handled = key != PageKey::Space && key != PageKey::Enter;
            return result;
        }
        switch (key) {
        case PageKey::Left:
        case PageKey::Down: result.sliderSteps = -1; break;
        case PageKey::Right:
        case PageKey::Up: result.sliderSteps = 1; break;
        case PageKey::PageUp: result.sliderSteps = kPageSteps; break;
        case PageKey::PageDown: result.sliderSteps = -kPageSteps; break;
        case PageKey::Home: result.sliderSteps = -kToTheEnd; break;
        case PageKey::End: result.sliderSteps = kToTheEnd; break;
        default: return result;  // Space and Enter: a slider has no click of its own
        }
        result.handled = true;
        return result;
    }
    switch (key) {
    case PageKey::Space:
    case PageKey::Enter:
        if (focused->id.layout == AccessLayout::ChildWindow) {
            return result;  // the child window takes its own keys
        }
        result.handled = true;
        // A disabled control swallows Space and Enter without activating.
        if (!focused->disabled) {
            result.activate = focused->id;
        }
        return result;
    case PageKey::Left:
    case PageKey::Up:
    case PageKey::Right:
    case PageKey::Down:
    case PageKey::Home:
    case PageKey::End: {
        // Arrows and Home or End on an ungrouped control go unhandled.
        if (focused->group == AccessGroup::None) {
            return result;
        }
        const std::vector<const AccessControl*> group = members(controls, focused->group);
        if (group.empty()) {
            return result;
        }
        const auto at = std::find(group.begin(), group.end(), focused);
        const std::size_t count = group.size();
        // A focused control that is no enabled member counts as index 0, so Right goes to the
        // second member. Left and Up wrap from the first member to the last.
        std::size_t index = at != group.end() ? static_cast<std::size_t>(at - group.begin()) : 0;
        if (key == PageKey::Home) {
            index = 0;
        } else if (key == PageKey::End) {
            index = count - 1;
        } else if (key == PageKey::Left || key == PageKey::Up) {
            index = (index + count - 1) % count;
        } else {
            index = (index + 1) % count;
        }
        result.handled = true;
        result.focusMoved = group[index]->id != focused->id;
        m_focus = group[index]->id;
        return result;
    }
    default:
        return result;
    }
}

}  // namespace gm
