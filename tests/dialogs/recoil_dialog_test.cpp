/*
 * Tests the recoil tuning dialog's state. A fixture writes weapon macros to a temporary file,
 * reads them back into a table, and opens a RecoilDialogState over that table. The tests then
 * drive it with mouse moves, presses, edit text and weapon switches, and check what the edits show
 * and what reaches the file. A second fixture lays the entries out like a skin and walks the
 * accessible controls with a PageKeyboard. Free-standing tests cover the weapon list's rows and
 * choices and the MenuRowScroll arithmetic, and a recording sink captures the messages shown to
 * the user.
 */
#include "dialogs/recoil_dialog_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dialogs/menu_row_scroll.h"
#include "dialogs/recoil_dialog_access.h"
#include "dialogs/weapon_list.h"
#include "macro/macro_file.h"
#include "macro/macro_fixtures.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "skin/page_keyboard.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

using test::readText;

// One shot of a weapon: trigger down, a pull of `strength` (and a sideways move whose
// value2 is 0), trigger up.
Macro weapon(std::u16string_view name, std::uint8_t playMode, std::uint16_t repeat,
             std::uint16_t strength, std::uint16_t interval) {
    // The tests rely on fixed slots: slot 1 holds the pull whose value2 is the strength, slots 0
    // and 1 carry the interval as their pause, and slot 2 has value1 3 and a pause of 5, which
    // apply must leave alone.
    Macro m;
    setMacroName(m, name);
    m.playMode = playMode;
    m.repeatCount = repeat;
    appendEvent(m, {kKindLeftButton, kActionPress, 0, 0, interval});
    appendEvent(m, {kKindMove, kActionMoveXNegYNeg, 0, strength, interval});
    appendEvent(m, {kKindMove, kActionMoveXNegYNeg, 3, 0, 5});
    appendEvent(m, {kKindLeftButton, kActionRelease, 0, 0, 10});
    return m;
}

// A named macro with no events, used to show that the dialog keeps its edits when a weapon gives
// it nothing to display.
Macro withoutEvents(std::u16string_view name) {
    Macro m;
    setMacroName(m, name);
    return m;
}

// 14 buttons side by side, 10 x 10 pixels each, and the three edits below them.
SkinLayout gunLayout() {
    // Button i spans x from i*10 to i*10+9, so the point (i*10+5, 5) hovers exactly button i.
    // Captions run "ba", "bb", …, so button 7 reads "bh".
    SkinLayout layout;
    for (int i = 0; i < kGunButtonCount; ++i) {
        SkinButton b;
        b.left = i * 10;
        b.width = 10;
        b.height = 10;
        b.caption = u"b" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        layout.buttons.push_back(b);
    }
    for (int k = 0; k < kGunEditCount; ++k) layout.editRects.push_back({k * 40, 20, k * 40 + 30, 40});
    return layout;
}

// A recoil macro file of the given weapons, read back the way start-up reads it.
class RecoilDialogTest : public ::testing::Test {
protected:
    // Each test starts with no cached ini contents, so a file read in an earlier test cannot stand
    // in for the one this test writes.
    void SetUp() override { ini::clearCache(); }

    // Writes each weapon as record i of weapons.size() into one file, then reads the file back.
    // Reading reports success only when there were weapons, as the expectation shows. It then
    // builds and opens a fresh state, so calling it again rewrites the file and replaces the
    // dialog.
    void install(const std::vector<Macro>& weapons) {
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            ASSERT_EQ(writeMacro(file(), weapons[i], static_cast<int>(i),
                                 static_cast<int>(weapons.size())),
                      ini::Status::Ok);
        }
        EXPECT_EQ(readRecoilMacros(file(), m_table, 0), !weapons.empty());
        // The playback tests read m_table after a press and expect the change there, so the state
        // works on the fixture's table itself.
        m_state = std::make_unique<RecoilDialogState>(gunLayout(), m_table, file());
        m_state->open();
    }
    std::filesystem::path file() const { return m_dir.path() / "PUBG.dat"; }
    // The table as a new start would read it from the file.
    RecoilMacroTable onDisk() const {
        RecoilMacroTable table;
        // The cache is cleared before reading, so the table reflects the file as it is now
        // written, not an earlier read of it.
        ini::clearCache();
        EXPECT_TRUE(readRecoilMacros(file(), table, 0));
        return table;
    }
    GunAction pressButton(int button) {
        // The middle of the button in gunLayout. The release follows so that the next press starts
        // from an unpressed state.
        m_state->mouseMove(button * 10 + 5, 5);
        const GunAction action = m_state->press();
        m_state->release();
        return action;
    }
    void choose(int row) {
        // Rows are 1-based, so row 2 selects index 1. chooseWeapon updates the selected index
        // through the reference, and weaponSwitched must accept the index that was selected
        // before.
        const WeaponChoice choice = chooseWeapon(m_table, row, m_state->selectedWeaponRef());
        ASSERT_EQ(choice.result, WeaponChoice::Result::Switched);
        ASSERT_EQ(m_state->weaponSwitched(choice.previous), 0);
    }

    test::TempDir m_dir;
    RecordingMessageSink m_messages;
    // m_sink is built from m_messages and declared after it. Members are destroyed in reverse
    // order, so the sink goes before the recording it points at.
    ScopedMessageSink m_sink{m_messages};
    RecoilMacroTable m_table;
    std::unique_ptr<RecoilDialogState> m_state;
};

TEST_F(RecoilDialogTest, OpeningShowsTheFirstWeaponAndItsMode) {
    install({weapon(u"AKM", 2, 7, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
    EXPECT_EQ(m_state->selectedWeapon(), 0);
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"9");
    EXPECT_EQ(m_state->editText(kIntervalEdit), u"45");
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"1") << "mode 2 shows 1, not the stored 7";
    EXPECT_FALSE(m_state->repeatEditEnabled());
    EXPECT_EQ(m_state->indicatorButton(), kGunHeldModeButton);
    EXPECT_EQ(m_state->buttonText(kGunNameButton), u"AKM");
    EXPECT_EQ(m_state->buttonText(7), u"bh");

    // Row 2 is M416 in mode 0: its stored repeat count 5 shows, the edit is enabled and the
    // indicator moves to the repeat mode.
    choose(2);
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"5");
    EXPECT_TRUE(m_state->repeatEditEnabled());
    EXPECT_EQ(m_state->indicatorButton(), kGunRepeatModeButton);
    EXPECT_EQ(m_state->buttonText(kGunNameButton), u"M416");
}

TEST_F(RecoilDialogTest, HoverIsTheFirstRectangleHoldingThePointAndButtonsAct) {
    install({weapon(u"AKM", 0, 3, 9, 45)});
    EXPECT_FALSE(m_state->mouseMove(-1, -1)) << "no button before and after";
    // Button 1 spans x 10 to 19, so x = 10 on its left edge hovers it. (9, 9) is the last pixel of
    // button 0, and x = 140 lies past button 13, which ends at 139.
    EXPECT_TRUE(m_state->mouseMove(10, 0));
    EXPECT_EQ(m_state->hovered(), 1) << "left and top edges are inside";
    m_state->mouseMove(9, 9);
    EXPECT_EQ(m_state->hovered(), 0);
    m_state->mouseMove(140, 5);
    EXPECT_EQ(m_state->hovered(), kNoEntry) << "the right edge of button 13 is outside";
    EXPECT_EQ(m_state->press(), GunAction::None);
    EXPECT_FALSE(m_state->pressed()) << "a press beside the buttons presses nothing";

    const std::string before = readText(file());
    // The action each press returns: 0, 1 and 3 close, 5 and 6 open the list, the rest do nothing.
    // Button 2 is left out because it is the one press that writes, and it is checked after the
    // loop.
    const std::pair<int, GunAction> cases[] = {
        {0, GunAction::Close},          {1, GunAction::Close},
        {3, GunAction::Close},          {4, GunAction::None},
        {5, GunAction::OpenWeaponList}, {6, GunAction::OpenWeaponList},
        {7, GunAction::None},           {10, GunAction::None},
        {13, GunAction::None},
    };
    for (const auto& [button, action] : cases) {
        m_state->mouseMove(button * 10 + 5, 5);
        EXPECT_EQ(m_state->press(), action) << button;
        EXPECT_TRUE(m_state->pressed()) << button;
        m_state->release();
        EXPECT_FALSE(m_state->pressed());
    }
    EXPECT_EQ(readText(file()), before) << "only apply writes";
    EXPECT_EQ(pressButton(2), GunAction::Close);
    EXPECT_NE(readText(file()), before);
}

TEST_F(RecoilDialogTest, ApplyStoresTheClampedStrengthInEveryPullAndOnlyThere) {
    struct Case {
        std::u16string typed;
        std::u16string shown;  // what the edit keeps
        std::uint16_t stored;
    };
    // Each case gives the typed text, what the edit keeps and the strength stored. "0" and "" both
    // store 1, so the stored value is at least 1. "150" is cut to two characters and non-digits
    // are dropped.
    const Case cases[] = {
        {u"0", u"0", 1},
        {u"", u"", 1},
        {u"99", u"99", 99},
        {u"150", u"15", 15},  // two characters: the 0 cannot be typed
        {u"4x", u"4", 4},     // digits only
    };
    for (const Case& c : cases) {
        install({weapon(u"AKM", 0, 3, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
        m_state->setEditText(kStrengthEdit, c.typed);
        EXPECT_EQ(m_state->editText(kStrengthEdit), c.shown);
        m_state->setEditText(kIntervalEdit, u"60");
        m_state->setEditText(kRepeatEdit, u"12");
        EXPECT_EQ(pressButton(2), GunAction::Close);

        // Read back as a fresh start would, so the checks below test the file and not the dialog's
        // memory.
        const RecoilMacroTable disk = onDisk();
        const Macro& m = disk.records[0];
        for (std::size_t slot = 0; slot < kMaxEvents; ++slot) {
            // Only slot 1's value2 gets the strength; every other slot, including slot 2's
            // sideways move, keeps 0.
            const std::uint16_t expected = slot == 1 ? c.stored : 0;
            ASSERT_EQ(m.value2[slot], expected) << "slot " << slot << ", typed " << toUtf8(c.typed);
        }
        // Apply sets optionA to 1 and copies the stored strength into optionB.
        EXPECT_EQ(m.optionA, 1);
        EXPECT_EQ(m.optionB, c.stored);
        EXPECT_EQ(m.repeatCount, 12);
        EXPECT_EQ(m.delayAfter[0], 60);
        EXPECT_EQ(m.delayAfter[1], 60);
        EXPECT_EQ(m.delayAfter[2], 5) << "only the first two pauses are the interval";
        EXPECT_EQ(m.value1[2], 3);
        // Comparing with m_table shows that apply changes only the selected record and that the
        // table in memory matches what was written.
        EXPECT_EQ(disk.records[1], m_table.records[1]) << "the other weapon is untouched";
        EXPECT_EQ(disk.records[0], m_table.records[0]) << "memory and file agree";
        EXPECT_EQ(disk.count, 2);
    }
}

TEST_F(RecoilDialogTest, ALongerNumberFromTheMacroStaysUntilTheUserShortensIt) {
    install({weapon(u"AKM", 0, 3, 150, 12345)});
    // A number loaded from the macro is shown in full even past two characters. Typing a longer
    // one keeps the old text, and once it is shortened to "15" a third character is refused.
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"150");
    EXPECT_EQ(m_state->editText(kIntervalEdit), u"12345");
    m_state->setEditText(kStrengthEdit, u"1505");
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"150") << "nothing can be added";
    m_state->setEditText(kStrengthEdit, u"15");
    m_state->setEditText(kStrengthEdit, u"150");
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"15");
    // Installed again with an interval of 45, the loaded strength 150 is applied as 99, so the
    // stored strength is capped at 99.
    install({weapon(u"AKM", 0, 3, 150, 45)});
    pressButton(2);
    EXPECT_EQ(onDisk().records[0].value2[1], 99) << "150 is applied as 99";
}

TEST_F(RecoilDialogTest, AWeaponWithoutMovesKeepsTheEdits) {
    Macro shotOnly = withoutEvents(u"P92");
    appendEvent(shotOnly, {kKindLeftButton, kActionPress, 0, 0, 20});
    shotOnly.repeatCount = 4;
    // Record order is EMPTY, AKM, P92. Opening on EMPTY leaves all edits blank. Going back to
    // EMPTY keeps AKM's numbers, and P92, which has a press but no move, updates only the repeat
    // edit.
    install({withoutEvents(u"EMPTY"), weapon(u"AKM", 0, 3, 9, 45), shotOnly});
    for (int k = 0; k < kGunEditCount; ++k) {
        EXPECT_EQ(m_state->editText(k), u"") << "empty right after opening";
    }
    choose(2);
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"9");
    choose(1);
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"9") << "the previous weapon's numbers";
    EXPECT_EQ(m_state->editText(kIntervalEdit), u"45");
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"3");
    choose(3);
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"4") << "events but no moves: the repeat count shows";
    EXPECT_EQ(m_state->editText(kStrengthEdit), u"9");
}

TEST_F(RecoilDialogTest, PlaybackButtonsChangeMemoryAndTheNextSwitchWritesThem) {
    // M416's playMode 0x0C shows the repeat indicator, and its repeat count starts at 0.
    install({weapon(u"AKM", 0, 3, 9, 45), weapon(u"M416", 0x0C, 0, 6, 38)});
    choose(2);
    EXPECT_EQ(m_state->indicatorButton(), kGunRepeatModeButton);
    pressButton(kGunHeldModeButton);
    // The held-mode button clears the low three bits and sets 2: 0x0C & 0xF8 = 0x08, then | 2 =
    // 0x0A.
    EXPECT_EQ(m_table.records[1].playMode, 0x0A) << "(0x0C & 0xF8) | 2";
    EXPECT_EQ(m_table.records[1].repeatCount, 1);
    EXPECT_FALSE(m_state->repeatEditEnabled());
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"1");
    EXPECT_EQ(m_state->indicatorButton(), kGunHeldModeButton);
    EXPECT_EQ(pressButton(0), GunAction::Close);
    EXPECT_EQ(onDisk().records[1].playMode, 0x0C) << "closing writes nothing";

    // The next run of the dialog: switching away from the weapon writes it.
    m_state = std::make_unique<RecoilDialogState>(gunLayout(), m_table, file());
    m_state->open();
    // The state opens on weapon 0, so this switch writes weapon 0 and leaves record 1 on disk as
    // it was.
    choose(2);
    EXPECT_EQ(onDisk().records[1].playMode, 0x0C);
    // Switching away from weapon 1 writes its record from memory: the new mode and count and its
    // unchanged strength 6, but none of the edits' options or interval.
    choose(1);
    const Macro written = onDisk().records[1];
    EXPECT_EQ(written.playMode, 0x0A);
    EXPECT_EQ(written.repeatCount, 1);
    EXPECT_EQ(written.value2[1], 6);
    EXPECT_EQ(written.optionA, 0) << "switching does not set the options";
    EXPECT_EQ(written.delayAfter[0], 38) << "nor the interval";

    // Button 8: mode 0 keeping bit 2, and a repeat count of at least 1.
    choose(2);
    pressButton(kGunRepeatModeButton);
    EXPECT_EQ(m_table.records[1].playMode, 0x00) << "0x0A & 0xF4";
    EXPECT_EQ(m_table.records[1].repeatCount, 1);
    EXPECT_TRUE(m_state->repeatEditEnabled());
    // Set directly so the mask can be traced: 0x0F & 0xF4 = 0x04, and the count 8 is already at
    // least 1, so it is kept and shown.
    m_table.records[1].playMode = 0x0F;
    m_table.records[1].repeatCount = 8;
    pressButton(kGunRepeatModeButton);
    EXPECT_EQ(m_table.records[1].playMode, 0x04);
    EXPECT_EQ(m_state->editText(kRepeatEdit), u"8");
}

TEST_F(RecoilDialogTest, ADisabledRepeatEditStoresOne) {
    // Weapon 0 is in mode 2 and weapon 1 in mode 1. Both disable the repeat edit, and applying
    // with it disabled stores 1 rather than the stored 7 or 6.
    install({weapon(u"AKM", 2, 7, 9, 45), weapon(u"M416", 1, 6, 6, 38)});
    ASSERT_FALSE(m_state->repeatEditEnabled());
    pressButton(2);
    EXPECT_EQ(onDisk().records[0].repeatCount, 1);

    // Opening again puts the selection back on weapon 0, so choosing row 2 is a real switch.
    m_state->open();
    choose(2);
    EXPECT_FALSE(m_state->repeatEditEnabled()) << "mode 1 too";
    EXPECT_EQ(m_state->indicatorButton(), -1) << "mode 1 has no indicator";
    pressButton(2);
    EXPECT_EQ(onDisk().records[1].repeatCount, 1);
}

TEST_F(RecoilDialogTest, ASwitchFromAnUnknownWeaponShowsTheErrorAndWritesNothing) {
    install({weapon(u"AKM", 0, 3, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
    const std::string before = readText(file());
    // 2 is past the two loaded weapons, 19 and 20 are past them too, and -1 is negative. Each
    // returns -1 and shows exactly one error message.
    for (int previous : {2, 19, 20, -1}) {
        m_messages.clear();
        EXPECT_EQ(m_state->weaponSwitched(previous), -1) << previous;
        EXPECT_EQ(m_messages.messages(), std::vector<std::u16string>{u"宏内容出错!"});
    }
    EXPECT_EQ(readText(file()), before);
}

// A tuning that cannot be stored (the file became read-only) is not lost unnoticed: the
// user is told which file could not be saved.
TEST_F(RecoilDialogTest, AFailedWriteIsReported) {
    install({weapon(u"AKM", 0, 3, 9, 45)});
    ::chmod(file().c_str(), 0444);
    m_messages.clear();
    m_state->apply();
    ::chmod(file().c_str(), 0644);
    EXPECT_EQ(m_messages.messages(), std::vector<std::u16string>{u"Can't save the file " + fromPath(file()) +
                                                                 u": the file or its folder cannot be written."});
}

TEST_F(RecoilDialogTest, ApplyWithoutWeaponsWritesNothing) {
    // With no weapons, reading reports failure and weaponCount is 0. Apply still closes but
    // creates no file.
    install({});
    EXPECT_EQ(m_state->weaponCount(), 0);
    EXPECT_EQ(pressButton(2), GunAction::Close);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(RecoilDialogTest, TheMissingPictureMessageComesOncePerWeaponWhileItStaysMissing) {
    install({weapon(u"AKM", 0, 3, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
    const std::filesystem::path skin = m_dir.path() / "skins";
    // The picture number is the weapon index plus 1: index 0 uses Gun/1.jpg under the skin folder.
    EXPECT_EQ(weaponPicturePath(skin, 0), skin / "Gun" / "1.jpg");
    EXPECT_TRUE(m_state->pictureMessageDue(skin));
    EXPECT_FALSE(m_state->pictureMessageDue(skin)) << "not on the next repaint";
    choose(2);
    EXPECT_TRUE(m_state->pictureMessageDue(skin)) << "another weapon";
    EXPECT_FALSE(m_state->pictureMessageDue(skin));
    // Once the picture exists no message is due. Removing it makes the next check report it again,
    // so a reappearing gap is announced anew.
    test::writeText(weaponPicturePath(skin, 1), "jpeg");
    EXPECT_FALSE(m_state->pictureMessageDue(skin));
    std::filesystem::remove(weaponPicturePath(skin, 1));
    EXPECT_TRUE(m_state->pictureMessageDue(skin)) << "gone again after it was back";
    choose(1);
    EXPECT_FALSE(m_state->pictureMessageDue(skin)) << "weapon 0 was announced already";
}

// --- The dialog for assistive technology and the keyboard ---

// The entries where the skin puts them: the title and its close icon, the picture, the
// weapon's name and the list's arrow, the edits with their labels, the two modes, the
// hint and the bottom row (Close, Apply, Cancel).
SkinLayout skinLikeLayout(bool captions) {
    // Indexed by button number: 0 is the title's close icon, 1 to 3 the bottom row, 4 the picture,
    // 5 and 6 the weapon's name and list arrow, and 7 the title. 8 and 9 are the two modes, 10 to
    // 12 the edit labels and 13 the hint.
    const struct {
        int left, top, width, height;
        const char16_t* caption;
    } entries[kGunButtonCount] = {
        {516, 14, 30, 28, u""},           {20, 360, 120, 42, u"Close"},   {290, 360, 120, 42, u"Apply"},
        {424, 360, 120, 42, u"Cancel"},   {20, 60, 320, 180, u""},        {360, 60, 140, 38, u""},
        {504, 60, 40, 38, u""},           {60, 14, 400, 30, u"Recoil"},   {20, 262, 250, 40, u"N times"},
        {290, 262, 254, 40, u"Held"},     {360, 116, 110, 30, u"Pull"},   {360, 156, 110, 30, u"Count"},
        {360, 196, 110, 30, u"Gap"},      {20, 314, 524, 26, u"A hint"},
    };
    SkinLayout layout;
    for (const auto& e : entries) {
        SkinButton b;
        b.left = e.left;
        b.top = e.top;
        b.width = e.width;
        b.height = e.height;
        // Without captions the controls take their names from the language's words instead.
        if (captions) b.caption = e.caption;
        layout.buttons.push_back(b);
    }
    // Edit k sits to the right of label 10 + k, on the same 40-pixel pitch starting at top 118.
    for (int k = 0; k < kGunEditCount; ++k) layout.editRects.push_back({480, 118 + 40 * k, 544, 146 + 40 * k});
    return layout;
}

class RecoilDialogKeysTest : public RecoilDialogTest {
protected:
    // Rebuilds and opens the state over the current table with the skin-like layout, so a test can
    // switch between captioned and uncaptioned skins.
    void open(bool captions = true) {
        m_state = std::make_unique<RecoilDialogState>(skinLikeLayout(captions), m_table, file());
        m_state->open();
    }
    std::vector<AccessControl> controls(std::int32_t language = kLanguageEnglish) const {
        return recoilDialogControls(*m_state, language);
    }
    static AccessId drawn(int entry) { return {AccessLayout::Recoil, entry}; }
    // The focus after each of `presses` keys.
    std::vector<AccessId> walk(PageKey key, int presses) {
        // Passes freshly built controls on every key, because their states change with the weapon.
        // No focus is recorded as Main, -1 so that it shows up in a comparison.
        std::vector<AccessId> seen;
        for (int i = 0; i < presses; ++i) {
            keyboard.key(key, controls());
            seen.push_back(keyboard.focus().value_or(AccessId{AccessLayout::Main, -1}));
        }
        return seen;
    }
    PageKeyboard keyboard;
};

TEST_F(RecoilDialogKeysTest, ControlsAreNamedInReadingOrderWithTheirStates) {
    install({weapon(u"AKM", 2, 7, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
    open();
    const std::vector<AccessControl> all = controls();
    std::vector<std::u16string> names;
    for (const AccessControl& c : all) names.push_back(c.name);
    // Reading order, not entry order: the title comes first, then the icon named Close and the
    // weapon. The edits take their labels' names, then come the modes, the hint and the bottom
    // row. The picture has no control.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Recoil", u"Close", u"Weapon: AKM", u"Pull", u"Count", u"Gap",
                                                  u"N times", u"Held", u"A hint", u"Close", u"Apply", u"Cancel"}));
    EXPECT_EQ(all[0].role, AccessRole::Text);
    // The icon, entry 0, is listed as the second control under the name Close.
    EXPECT_EQ(all[1].id, drawn(0));  // the title's icon, named as the Close it stands for
    EXPECT_EQ(all[2].role, AccessRole::ComboBox);
    EXPECT_TRUE(all[2].opensPopup);
    EXPECT_EQ(all[3].id, recoilEditId(kStrengthEdit));
    EXPECT_EQ(all[3].role, AccessRole::TextField);
    EXPECT_TRUE(all[4].disabled) << "the repeat count is greyed in mode 2";
    EXPECT_FALSE(all[6].checked);
    EXPECT_TRUE(all[7].checked);
    EXPECT_EQ(all[7].role, AccessRole::RadioButton);
    EXPECT_EQ(all[8].role, AccessRole::Text);

    // Another weapon in mode 0; and the words of the language where the skin has none.
    choose(2);
    EXPECT_EQ(controls()[2].name, u"Weapon: M416");
    EXPECT_FALSE(controls()[4].disabled);
    EXPECT_TRUE(controls()[6].checked);
    open(false);
    names.clear();
    for (const AccessControl& c : controls(kLanguageChinese)) names.push_back(c.name);
    // Eleven names instead of twelve: without captions the hint gets no language word and no
    // control.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"压枪控制", u"关闭", u"武器：AKM", u"力度", u"重复次数",
                                                  u"间隔（毫秒）", u"循环指定次数", u"按住时循环", u"关闭", u"应用",
                                                  u"取消"}));
}

TEST_F(RecoilDialogKeysTest, TabWalksTheEditsAndTheButtonsAndWraps) {
    install({weapon(u"AKM", 2, 7, 9, 45), weapon(u"M416", 0, 5, 6, 38)});
    open();
    const AccessId strength = recoilEditId(kStrengthEdit);
    const AccessId repeat = recoilEditId(kRepeatEdit);
    const AccessId interval = recoilEditId(kIntervalEdit);
    // Mode 2: the repeat count is passed over, the modes stop at the chosen one.
    EXPECT_EQ(walk(PageKey::Tab, 9), (std::vector<AccessId>{drawn(0), drawn(6), strength, interval, drawn(9),
                                                            drawn(1), drawn(2), drawn(3), drawn(0)}));
    EXPECT_EQ(walk(PageKey::BackTab, 3), (std::vector<AccessId>{drawn(3), drawn(2), drawn(1)}));
    // Mode 0: all three edits.
    choose(2);
    keyboard.setFocus(drawn(6));
    // Mode 0: all three edits are stops, and the modes stop at the chosen repeat mode, 8.
    EXPECT_EQ(walk(PageKey::Tab, 4), (std::vector<AccessId>{strength, repeat, interval, drawn(8)}));
    // The arrows move between the modes, Space and Enter click a button, an edit keeps its keys.
    EXPECT_EQ(walk(PageKey::Right, 2), (std::vector<AccessId>{drawn(9), drawn(8)}));
    for (const PageKey key : {PageKey::Space, PageKey::Enter}) {
        const PageKeyResult result = keyboard.key(key, controls());
        ASSERT_TRUE(result.activate.has_value());
        EXPECT_EQ(*result.activate, drawn(8));
    }
    keyboard.setFocus(strength);
    // In an edit, Space and Enter come back unhandled, so they stay with the edit's own typing.
    EXPECT_FALSE(keyboard.key(PageKey::Space, controls()).handled);
    EXPECT_FALSE(keyboard.key(PageKey::Enter, controls()).handled);
}

TEST_F(RecoilDialogKeysTest, AClickPointIsAPressOnThatVeryButton) {
    install({weapon(u"AKM", 0, 3, 9, 45)});
    SkinLayout layout = skinLikeLayout(true);
    // Hover takes the first rectangle holding the point, so the icon, copied from Apply but only
    // 70 wide, hides Apply's left part. recoilClickPoint must pick a point that still hovers the
    // asked entry.
    layout.buttons[0] = layout.buttons[2];  // the icon lies over the left part of Apply
    layout.buttons[0].width = 70;
    m_state = std::make_unique<RecoilDialogState>(layout, m_table, file());
    for (const int entry : {1, 2, 3, 6, 8, 9}) {
        const auto point = recoilClickPoint(*m_state, entry);
        ASSERT_TRUE(point.has_value()) << entry;
        m_state->mouseMove(point->first, point->second);
        EXPECT_EQ(m_state->hovered(), entry);
    }
    // At 200 wide the icon covers all of Apply's 120, so no point can reach Apply and none is
    // returned.
    layout.buttons[0].width = 200;  // now over the whole of it
    m_state = std::make_unique<RecoilDialogState>(layout, m_table, file());
    EXPECT_FALSE(recoilClickPoint(*m_state, 2).has_value());
}

TEST(WeaponList, RowsChoicesAndPlace) {
    RecoilMacroTable table;
    table.count = 3;
    table.names[0] = u"AKM";
    table.names[2] = u"SCAR-L";
    EXPECT_EQ(weaponListRowCount(table), 3);
    // Rows are 1-based: row 1 is names[0], and row 4, past a count of 3, gives empty text.
    EXPECT_EQ(weaponListRowText(table, 1), u"AKM");
    EXPECT_EQ(weaponListRowText(table, 3), u"SCAR-L");
    EXPECT_EQ(weaponListRowText(table, 4), u"");

    std::int16_t selected = 0;
    using R = WeaponChoice::Result;
    EXPECT_EQ(chooseWeapon(table, 4, selected), (WeaponChoice{R::Nothing, 0}));
    // Choosing the already selected row returns Close and leaves the index alone. A switch returns
    // the previous index and stores row - 1.
    EXPECT_EQ(chooseWeapon(table, 1, selected), (WeaponChoice{R::Close, 0})) << "the same weapon sends nothing";
    EXPECT_EQ(chooseWeapon(table, 3, selected), (WeaponChoice{R::Switched, 0}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(chooseWeapon(table, 2, selected), (WeaponChoice{R::Switched, 2}));
    EXPECT_EQ(selected, 1);

    table.count = 25;  // a file claiming more weapons than the table holds
    // The row count is capped at 20, so row 21 chooses nothing even though the count claims 25.
    EXPECT_EQ(weaponListRowCount(table), 20);
    EXPECT_EQ(chooseWeapon(table, 21, selected).result, R::Nothing);

    SkinButton name;
    name.left = 360;
    name.top = 60;
    name.width = 140;
    name.height = 38;
    // The list goes at the name's left and just below its bottom, shifted by the given 100 and 50:
    // 100 + 360 = 460, and 50 + 60 + 38 = 148.
    EXPECT_EQ(weaponListPlace(100, 50, name), (WeaponListPlace{460, 148}));
}

TEST(MenuRowScroll, TwentyRowsInAWindowOfFifteen) {
    MenuRowScroll scroll;
    // 20 rows of 24 pixels in 360 pixels: 360 / 24 = 15 slots, and the first row can go up to 20 -
    // 15 = 5. rowAt gives the 1-based row under a y, or 0 below the last slot.
    scroll.setView(20, 24, 360);
    EXPECT_EQ(scroll.maxFirstRow(), 5);
    EXPECT_EQ(scroll.slotCount(), 15);
    EXPECT_EQ(scroll.rowAt(0), 1);
    EXPECT_EQ(scroll.rowAt(359), 15);
    EXPECT_EQ(scroll.rowAt(360), 0);

    // One notch (-120) moves down one row. Half notches add up until a full one is reached, and
    // ten notches stop at 5.
    EXPECT_TRUE(scroll.wheel(-120));
    EXPECT_EQ(scroll.firstRow(), 1);
    EXPECT_EQ(scroll.rowAt(0), 2);
    EXPECT_EQ(scroll.rowTop(2), 0);
    EXPECT_FALSE(scroll.wheel(-60)) << "half a notch waits for the other half";
    EXPECT_TRUE(scroll.wheel(-60));
    EXPECT_EQ(scroll.firstRow(), 2);
    EXPECT_TRUE(scroll.wheel(-120 * 10));
    EXPECT_EQ(scroll.firstRow(), 5);
    EXPECT_EQ(scroll.rowAt(359), 20) << "the last weapon is reachable";
    EXPECT_TRUE(scroll.wheel(120 * 10));
    EXPECT_EQ(scroll.firstRow(), 0);

    // Dragging: a twitch is still a click; a pull moves the rows with the pointer.
    scroll.press(200);
    // A 5-pixel move is not yet a drag, and release returns false, so that press still counts as a
    // click.
    EXPECT_FALSE(scroll.drag(195));
    EXPECT_FALSE(scroll.release());
    scroll.press(200);
    // Pulling up 3 * 24 = 72 pixels moves three rows down the list. Pulling below the start clamps
    // at row 0.
    EXPECT_TRUE(scroll.drag(200 - 3 * 24));
    EXPECT_EQ(scroll.firstRow(), 3);
    EXPECT_TRUE(scroll.drag(300));
    EXPECT_EQ(scroll.firstRow(), 0) << "clamped at the top";
    EXPECT_TRUE(scroll.release()) << "a drag chooses nothing";
    EXPECT_FALSE(scroll.drag(0)) << "no drag without the button";

    // Row 20 needs first row 20 - 15 = 5, and row 2 needs first row 1. Row 15 is already in view
    // at rows 2 to 16, so nothing moves.
    EXPECT_TRUE(scroll.scrollToShow(20));
    EXPECT_EQ(scroll.firstRow(), 5);
    EXPECT_TRUE(scroll.scrollToShow(2));
    EXPECT_EQ(scroll.firstRow(), 1);
    EXPECT_FALSE(scroll.scrollToShow(15));
}

TEST(MenuRowScroll, RowsThatFitNeverScroll) {
    MenuRowScroll scroll;
    // 12 rows * 24 = 288 pixels fit the view, so wheel and drag never scroll, and the release is
    // left to choose a row.
    scroll.setView(12, 24, 288);
    EXPECT_FALSE(scroll.canScroll());
    EXPECT_FALSE(scroll.wheel(-120));
    scroll.press(10);
    EXPECT_FALSE(scroll.drag(200));
    EXPECT_FALSE(scroll.release()) << "the release chooses";
    EXPECT_EQ(scroll.rowAt(287), 12);

    // An empty view gives no slots and no row under any point.
    scroll.setView(0, 0, 0);  // a popup without rows or picture
    EXPECT_EQ(scroll.rowAt(0), 0);
    EXPECT_EQ(scroll.slotCount(), 0);
    EXPECT_FALSE(scroll.scrollToShow(1));
}

}  // namespace
}  // namespace gm
