/*
 * Builds a throwaway application folder with a copied config.ini and several macro files, then
 * brings up an emulated mouse, a device link over it and a session for tests to drive. SetUp only
 * creates the folders, copies config.ini and fills the three macro vectors, so a test can still
 * edit them. bringUp then writes them to disk and constructs the mouse, link and session in that
 * order. pumpUntil runs the dispatcher's queued work on the test thread until a condition holds.
 * TearDown stops the workers and drains the dispatcher before destroying session, link and mouse.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/fake_desktop_settings.h"
#include "app/session.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/ui_dispatcher.h"
#include "support/temp_dir.h"

namespace gm::test {

// The delay comes third so most calls can omit the two values; MacroEvent itself stores them as
// kind, action, v1, v2, delay.
inline MacroEvent event(std::uint8_t kind, std::uint8_t action, std::uint16_t delay,
                        std::uint16_t v1 = 0, std::uint16_t v2 = 0) {
    return MacroEvent{kind, action, v1, v2, delay};
}

// Every macro built here has a repeat count of 1, and its events are appended in the order given.
inline Macro namedMacro(std::u16string_view name, std::initializer_list<MacroEvent> events,
                        std::uint8_t playMode = 0) {
    Macro m;
    setMacroName(m, name);
    m.playMode = playMode;
    m.repeatCount = 1;
    for (const MacroEvent& e : events) {
        appendEvent(m, e);
    }
    return m;
}

// A moves macro for the recoil adjustment: two downward moves of the given strength.
inline Macro recoilMovesMacro(std::u16string_view name, std::uint16_t strength) {
    // The press and release wrap the moves, so the two moves sit at event indexes 1 and 2, where
    // the recoil tests read value2.
    return namedMacro(name, {event(kKindLeftButton, kActionPress, 10),
                             event(kKindMove, kActionMoveXPosYPos, 30, 0, strength),
                             event(kKindMove, kActionMoveXPosYPos, 30, 1, strength),
                             event(kKindLeftButton, kActionRelease, 10)});
}

// An application folder with the product's files (tests/data/download/config.ini, a
// built-in macro file, a recoil macro file and one English macro group "Main"), an
// emulated mouse, a link on it with a pacer that does not sleep, and a session.
class SessionFixture : public testing::Test {
protected:
    void SetUp() override {
        // Clears cached ini data so nothing read by an earlier test's folder carries over.
        ini::clearCache();
        configFolder = dir.path() / "skins" / "config";
        macroFolder = dir.path() / "skins" / "INI_EN" / "macro";
        std::filesystem::create_directories(configFolder);
        std::filesystem::create_directories(macroFolder);
        std::filesystem::create_directories(dir.path() / "skins" / "INI_CN" / "macro");
        // On failure ASSERT_TRUE returns from SetUp, and gtest skips the test body.
        ASSERT_TRUE(copyFile(std::filesystem::path(GMOUSE_TEST_DATA_DIR) / "download" / "config.ini",
                             configFile()));

        // Only kept in memory here; bringUp writes these vectors, so a test may replace or extend
        // them before calling it.
        constMacros = {namedMacro(u"Copy", {event(0xE0, kActionPress, 5), event(0x06, kActionPress, 5),
                                            event(0x06, kActionRelease, 5), event(0xE0, kActionRelease, 5)}),
                       namedMacro(u"Led", {event(kKindLed, kActionLed0, 50)})};
        recoilMacros = {recoilMovesMacro(u"M416", 12), recoilMovesMacro(u"AKM", 20)};
        groupMacros = {namedMacro(u"Hello", {event(0x0B, kActionPress, 20), event(0x0B, kActionRelease, 20)}),
                       recoilMovesMacro(u"Spray", 30)};
    }

    // Workers are stopped and pending dispatcher work is run while the session still exists. The
    // unique_ptrs are then reset session first, link, then mouse, since each was built on a
    // reference to the next.
    void TearDown() override {
        if (session) {
            session->stopWorkers();
            dispatcher.runPending();
        }
        session.reset();
        link.reset();
        mouse.reset();
    }

    std::filesystem::path configFile() const { return configFolder / "config.ini"; }
    std::filesystem::path groupFile() const { return macroFolder / "Main.dat"; }

    // Writes the macro files and creates the mouse, the link and the session.
    void bringUp(EmulatedMouseOptions options = {}) {
        // A failed ASSERT here returns only from bringUp, leaving mouse, link and session unset
        // for the calling test.
        ASSERT_EQ(writeGroup(configFolder / "constMacro.dat", constMacros, false), ini::Status::Ok);
        ASSERT_EQ(writeGroup(configFolder / "PUBG.dat", recoilMacros, false), ini::Status::Ok);
        GroupList groups;
        groups.append(u"Main");
        // The index listing the single group "Main" goes in the macro folder, next to Main.dat
        // written below.
        ASSERT_EQ(writeGroupIndex(groups, macroFolder), ini::Status::Ok);
        ASSERT_EQ(writeGroup(groupFile(), groupMacros, false), ini::Status::Ok);

        mouse = std::make_unique<EmulatedMouse>(options);
        link = std::make_unique<DeviceLink>(*mouse, pacer);
        session = std::make_unique<Session>(dir.path(), *link, dispatcher, desktop);
        session->setRedraw([this] { ++redraws; });
    }

    // Reads with an empty default and a limit of 64, then converts the UTF-16 result to UTF-8.
    std::string configValue(const std::string& section, const std::string& key) {
        return toUtf8(ini::readString(configFile(), fromUtf8(section), fromUtf8(key), u"", 64));
    }

    // Runs what the workers hand to the UI thread until the condition holds (or 5 s pass).
    bool pumpUntil(const std::function<bool()>& done) {
        // Returns false once 5 s pass without the condition holding; the condition is checked
        // again after each waitAndRun.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            dispatcher.waitAndRun(5);
        }
        return true;
    }

    TempDir dir;
    std::filesystem::path configFolder;
    std::filesystem::path macroFolder;
    std::vector<Macro> constMacros;
    std::vector<Macro> recoilMacros;
    std::vector<Macro> groupMacros;

    RecordingMessageSink messages;
    // Declared after messages, so it is built after the sink it names and destroyed before it.
    ScopedMessageSink messageScope{messages};
    // The pacer, dispatcher and desktop are declared before the pointers, so they outlive the link
    // and session that hold references to them.
    RecordingPacer pacer;
    QueuedDispatcher dispatcher;
    FakeDesktopSettings desktop;
    std::unique_ptr<EmulatedMouse> mouse;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<Session> session;
    int redraws = 0;
};

}  // namespace gm::test
