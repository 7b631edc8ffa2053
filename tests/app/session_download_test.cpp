#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "device/macro_directory.h"
#include "device/macro_image.h"
#include "device/macro_layout.h"
#include "session_fixture.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SessionDownloadTest : public test::SessionFixture {
protected:
    void start(EmulatedMouseOptions options = {}) {
        bringUp(options);
        session->setWorkersEnabled(false);
        ASSERT_EQ(session->runStartup(), StartupResult::MousePresent);
        mouse->clearExchanges();
        messages.clear();
    }

    Bytes memory(std::uint16_t address, std::size_t length) const {
        const auto all = mouse->memory();
        return Bytes(all.begin() + address, all.begin() + address + static_cast<long>(length));
    }

    std::string fileBytes() const {
        std::string bytes;
        readFileBytes(configFile(), bytes);
        return bytes;
    }
};

TEST_F(SessionDownloadTest, StartupRunsTheStepsInOrderAndReadsTheProduct) {
    EmulatedMouseOptions options;
    options.status7 = 0x5C;
    bringUp(options);
    std::vector<int> steps;
    EXPECT_EQ(session->runStartup([&](int step) { steps.push_back(step); }),
              StartupResult::MousePresent);
    std::vector<int> expected;
    for (int step = 1; step <= 29; ++step) {
        if (step != kStepMouseAbsent) {
            expected.push_back(step);
        }
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(session->product().productNameEn, u"Test Mouse");
    EXPECT_EQ(session->product().slotCount(), 9);
    EXPECT_EQ(session->uiLanguage(), 1);
    EXPECT_EQ(session->currentProfile(), 0);
    EXPECT_EQ(session->config().buttonCode[2][4], 256);
    EXPECT_EQ(session->profileNames()[3], u"Game");
    EXPECT_EQ(session->groups().count, 1);
    EXPECT_EQ(session->groups().macroCounts[0], 2);
    EXPECT_EQ(session->macroTable().count, 2);
    EXPECT_EQ(session->constMacros().count, 2);
    EXPECT_EQ(session->recoilMacros().names[1], u"AKM");
    EXPECT_TRUE(session->devicePresent());
    EXPECT_EQ(session->startupStatusNibble(), 0x0C);
    EXPECT_TRUE(session->workersRunning());
    EXPECT_TRUE(messages.messages().empty());
    // Start-up only reads from the mouse.
    for (const auto& e : mouse->exchanges()) {
        EXPECT_EQ(e.direction, FeatureExchange::Direction::Get);
    }
}

TEST_F(SessionDownloadTest, WithoutTheMouseOneMessageAndTheStartupEnds) {
    EmulatedMouseOptions options;
    options.ids.productId = 0x7777;
    bringUp(options);
    std::vector<int> steps;
    EXPECT_EQ(session->runStartup([&](int step) { steps.push_back(step); }), StartupResult::NoMouse);
    EXPECT_EQ(steps.back(), kStepMouseAbsent);
    EXPECT_EQ(messages.messages(), std::vector<std::u16string>{u"Please plug-in【Test Mouse】USB Mouse"});
    EXPECT_FALSE(session->devicePresent());
}

TEST_F(SessionDownloadTest, FullDownloadWritesTheMouseTheFileAndTheDesktop) {
    EmulatedMouseOptions options;
    options.status7 = 0x07;
    options.featureLength = 16;
    start(options);
    mouse->preloadMemory(0x76, Bytes{0xA9});
    session->config().pointerSpeed = 9;
    session->currentProfile() = 2;

    EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_TRUE(messages.messages().empty());

    // The configuration image.
    EXPECT_EQ(memory(0x00, 2), (Bytes{0x00, 2 * 32 + 3}));
    // Function code + (reaction enable + 2 x reaction type) x 32.
    EXPECT_EQ(memory(0x08, 9), (Bytes{1 + 32, 2 + 64, 3 + 160, 4 + 192, 5 + 32, 11 + 64, 12 + 160,
                                      20 + 192, 23 + 32}));
    EXPECT_EQ(memory(0x44, 4), (Bytes{1 + 32, 2 + 64, 3 + 160, 15 + 192}));  // profile 1
    EXPECT_EQ(mouse->memoryAt(0x3A), 64 + 16 + 7);       // symmetry, direction, start-up nibble
    EXPECT_EQ(mouse->memoryAt(0x76), 0xAA);              // bits 2-7 kept, profile 2
    EXPECT_EQ(mouse->memoryAt(0x1C), 0x10 + 2);          // type 1, cycle time 2
    EXPECT_EQ(mouse->applyCount(), 1);

    // Profile 2: slot 2 (button 3) code 26, slot 3 built-in 33, slot 4 group macro 256,
    // slot 5 recoil 50, slot 8 group macro 257.
    const std::uint16_t directory = kMacroDirectoryAddress;
    auto entry = [&](int profile, int button) {
        return memory(static_cast<std::uint16_t>(directory + 10 * (profile * 14 + button - 1)), 10);
    };
    EXPECT_EQ(entry(2, 3)[3], 0xE9);
    EXPECT_EQ(entry(2, 3)[1], 0);
    // Profile 1 (button 4 code 26, button 5 built-in 33, button 6 group macro 256,
    // button 7 recoil 50) shares the addresses of the same macros on profile 2.
    EXPECT_EQ(entry(1, 4)[3], 0xE9);
    for (const auto& [button1, button2] : {std::pair{5, 4}, std::pair{6, 5}, std::pair{7, 6}}) {
        EXPECT_EQ(entry(1, button1)[5], entry(2, button2)[5]) << button1;
        EXPECT_EQ(entry(1, button1)[6] & 0x3F, entry(2, button2)[6] & 0x3F) << button1;
    }
    EXPECT_EQ(entry(1, 1), Bytes(10, 0)) << "a click has no directory entry";
    // The group macro on profile 2 and profile 3 is stored once.
    const Bytes group2 = entry(2, 5);
    const Bytes group3 = entry(3, 4);
    EXPECT_EQ(group2[5], group3[5]);
    EXPECT_EQ(group2[6] & 0x3F, group3[6] & 0x3F);
    const std::uint16_t groupAddress = static_cast<std::uint16_t>(group2[5] + 256 * (group2[6] & 0x3F));
    const MacroImage hello = MacroImage::encode(groupMacros[0], 1, groupAddress, false);
    EXPECT_EQ(memory(groupAddress, hello.bytes.size()), hello.bytes);
    // The built-in macro sits first, at the start of macro memory.
    EXPECT_EQ(entry(2, 4)[5], 0x00);
    EXPECT_EQ(entry(2, 4)[6], 0x04);

    // The file: "CurConfig", the four profiles, the desktop.
    EXPECT_EQ(configValue("Init", "CurConfig"), "2");
    EXPECT_EQ(configValue("Config1", "K5"), "256");
    EXPECT_EQ(configValue("ShareData", "DPI_SPEED"), "9");
    EXPECT_EQ(desktop.speedChanges(), std::vector<int>{18});
    EXPECT_EQ(desktop.wheelChanges(), std::vector<int>{4});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(session->delayUnitMs(), 1);
    EXPECT_EQ(session->adjustableMacroSize(), 0u);  // button 1 of profile 2 has no macro
}

TEST_F(SessionDownloadTest, ReportsGoOutInTheirOrderAndNumber) {
    start();
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    const auto exchanges = mouse->exchanges();
    ASSERT_FALSE(exchanges.empty());
    // The status read, then the profile byte, ...
    EXPECT_EQ(exchanges[0].direction, FeatureExchange::Direction::Get);
    EXPECT_EQ(exchanges[1].bytes, (Bytes{7, 0x18, 3, 0, 1, 0, 3, 0}));
    EXPECT_EQ(exchanges[2].bytes, (Bytes{7, 0x18, 9, 0, 1, 0, 0, 0}));
    EXPECT_EQ(exchanges[3].bytes, (Bytes{7, 0x18, 0, 0, 1, 0, 0, 0}));
    // ... and MEM_APPLY at the end.
    const std::size_t n = exchanges.size();
    EXPECT_EQ(exchanges[n - 2].bytes, (Bytes{7, 0x18, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(exchanges[n - 1].bytes, (Bytes{7, 0x18, 0, 0, 0, 0, 0, 0}));

    std::size_t macroBlocks = 0;
    for (const auto& e : exchanges) {
        if (e.bytes[1] == 0x18 && e.bytes[2] == 9) {
            const unsigned address = e.bytes[4] + 256u * e.bytes[5];
            macroBlocks += address >= 0x400;
        }
    }
    // 1 status read; 3 for the profile byte; 15 blocks of 10 reports for the image;
    // 5 for the read of 0x76; 70 directory blocks; 10 per macro block; 2 to apply.
    EXPECT_EQ(n, 1 + 3 + 13 * 10 + 5 + 2 * 10 + 70 * 10 + macroBlocks * 10 + 2);
    EXPECT_GT(macroBlocks, 0u);
}

TEST_F(SessionDownloadTest, StaleReferencesAreClearedAndSavedAsZero) {
    groupMacros.resize(1);  // group 0 holds one macro: 257 no longer exists
    start();
    session->config().buttonCode[0][8] = 256 * 5;  // group 4 does not exist
    session->config().buttonCode[3][6] = 60;       // recoil record 10 of 2
    session->config().buttonCode[1][6] = 60;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(session->config().buttonCode[2][8], 0);
    EXPECT_EQ(configValue("Config2", "K8"), "0");
    EXPECT_EQ(configValue("Config0", "K8"), "0");
    EXPECT_EQ(configValue("Config3", "K6"), "0");
    EXPECT_EQ(configValue("Config2", "K4"), "256");
    EXPECT_EQ(configValue("Config1", "K5"), "256");
    EXPECT_EQ(configValue("Config1", "K6"), "0");  // the second profile is checked too
}

// The second profile reaches the mouse exactly like the others: given the same
// assignments, its slot bytes, directory entries and switch flags are those of profiles
// 0, 2 and 3, byte for byte.
TEST_F(SessionDownloadTest, EveryProfileIsProgrammedAlikeFromTheSameAssignments) {
    start();
    ConfigRecord& r = session->config();
    for (const std::size_t p : {0u, 1u, 3u}) {
        r.buttonCode[p] = r.buttonCode[2];
        r.buttonMacroFlag[p] = r.buttonMacroFlag[2];
        r.ledReactEnable[p] = r.ledReactEnable[2];
        r.ledReactType[p] = r.ledReactType[2];
    }
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_TRUE(messages.messages().empty());

    auto slots = [&](int p) {
        if (p == 0) {
            Bytes b = memory(0x08, 9);
            const Bytes rest = memory(0x3B, 3);
            b.insert(b.end(), rest.begin(), rest.end());
            return b;
        }
        const std::uint16_t first[] = {0, 0x44, 0x50, 0x60};
        return memory(first[p], 12);
    };
    auto directory = [&](int p) {
        return memory(static_cast<std::uint16_t>(kMacroDirectoryAddress + 10 * 14 * p), 10 * 14);
    };
    EXPECT_EQ(slots(1)[0] & 31, 1) << "the second profile keeps its left click";
    EXPECT_NE(directory(1), Bytes(140, 0));
    const SwitchButtons& switches = session->switchButtons();
    for (const int p : {0, 1, 3}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(slots(p), slots(2));
        EXPECT_EQ(directory(p), directory(2));
        EXPECT_EQ(switches.dpiSwitchButton[static_cast<std::size_t>(p)], switches.dpiSwitchButton[2]);
        EXPECT_EQ(switches.profileSwitchButton[static_cast<std::size_t>(p)], switches.profileSwitchButton[2]);
    }
}

TEST_F(SessionDownloadTest, FullSmallMemoryStopsBeforeAnythingIsSentOrStored) {
    EmulatedMouseOptions options;
    options.status6 = 0x00;  // the smaller macro memory
    // Group macros that do not fit into 1016 bytes together.
    Macro big;
    big.repeatCount = 1;
    for (int i = 0; i < 180; ++i) {
        appendEvent(big, test::event(0x04, static_cast<std::uint8_t>(i % 2 + 1), 1));
    }
    groupMacros = {big, big, big};
    start(options);
    for (std::size_t s = 0; s < 3; ++s) {
        session->config().buttonCode[0][s] = 256 + static_cast<std::int32_t>(s);
    }
    session->currentProfile() = 3;
    const std::string before = fileBytes();
    const LightingState lightingBefore = session->lightingState();
    session->config().ledType = 4;

    EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::Stopped);
    EXPECT_EQ(messages.messages(), std::vector<std::u16string>{u"宏存储过多，请减少宏定义按键个数！"});
    ASSERT_EQ(mouse->exchanges().size(), 1u);  // the status read alone
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(desktop.speedChanges().empty());
    EXPECT_EQ(mouse->applyCount(), 0);
    EXPECT_EQ(session->lightingState().previousTypeWasMute, lightingBefore.previousTypeWasMute);
    EXPECT_EQ(redraws, 0);
}

TEST_F(SessionDownloadTest, TheMuteTypeCarriesOverToTheNextDownload) {
    start();
    session->config().ledType = 4;
    session->config().ledCycleTime = 3;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(mouse->memoryAt(0x1C), 0x07);
    session->config().ledType = 3;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(mouse->memoryAt(0x1C), 0x18 + 3);
    session->config().ledType = 4;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(mouse->memoryAt(0x1C), 0x10 + 7);  // A of the download before
    session->config().ledType = 2;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(mouse->memoryAt(0x1C), 0x20 + 3);
}

TEST_F(SessionDownloadTest, TheMacroOpenInTheEditorIsSavedFirst) {
    start();
    Macro& edited = session->macroTable().records[0];
    edited.kind[0] = 0x0C;
    edited.kind[1] = 0x0C;
    session->setMacroRowSelection([] { return std::optional<MacroRowSelection>({0, 0}); });
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    Macro stored;
    ASSERT_TRUE(readMacroAt(groupFile(), 0, 1, stored));
    EXPECT_EQ(stored.kind[0], 0x0C);
    // And the mouse got the edited macro.
    const MacroImage image = MacroImage::encode(stored, 1, 0, false);
    const auto all = mouse->memory();
    EXPECT_NE(std::search(all.begin() + 0x400, all.end(), image.bytes.begin() + 2,
                          image.bytes.begin() + 6),
              all.end());
}

TEST_F(SessionDownloadTest, DesktopSettingsTheDesktopDoesNotOfferAreLeftAlone) {
    start();
    FakeDesktopSettings none(std::nullopt, std::nullopt);
    Session other(dir.path(), *link, dispatcher, none);
    other.setWorkersEnabled(false);
    ASSERT_EQ(other.runStartup(), StartupResult::MousePresent);
    other.config().pointerSpeed = 0;
    EXPECT_EQ(other.DownloadConfiguration(), DownloadResult::Done);
    EXPECT_TRUE(none.speedChanges().empty());
    EXPECT_TRUE(none.wheelChanges().empty());

    session->config().pointerSpeed = 0;
    session->config().wheelSpeed = 10;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(desktop.speedChanges(), std::vector<int>{1});
    EXPECT_EQ(desktop.wheelChanges(), std::vector<int>{11});
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// Every macro the download encodes comes from a file that can be used: a built-in macro
// file, recoil file, group file or group index that is missing, damaged or no file at all
// stops the download before the first report, with its reason, and changes no file.
TEST_F(SessionDownloadTest, UnusableMacroSourcesStopTheDownloadBeforeAnythingIsSent) {
    namespace fs = std::filesystem;
    const auto write = [](const fs::path& p, const std::string& bytes) {
        fs::remove_all(p);
        std::ofstream(p, std::ios::binary) << bytes;
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        std::u16string reason;
    } damages[] = {
        {"missing", [](const fs::path& p) { fs::remove(p); }, u"it does not exist"},
        {"empty", [&](const fs::path& p) { write(p, ""); }, u"it is empty"},
        {"binary", [&](const fs::path& p) { write(p, std::string("\x01\x02\x03\x04 MZ\r\n\x7f", 10)); },
         u"its format version ([Init] DAT_VER) is missing"},
        {"undecodable", [&](const fs::path& p) { write(p, "\xEF\xBB\xBF[Macros]\r\nmacroNum=\xFF\r\n"); },
         u"its text cannot be decoded"},
        {"a folder", [](const fs::path& p) { fs::remove(p); fs::create_directory(p); },
         u"it is not a regular file"},
        {"a FIFO", [](const fs::path& p) { fs::remove(p); ::mkfifo(p.c_str(), 0644); },
         u"it is not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::remove(p); fs::create_symlink("/dev/zero", p); },
         u"it is not a regular file"},
        {"no read permission", [](const fs::path& p) { ::chmod(p.c_str(), 0); }, u"it cannot be read"},
    };
    const fs::path sources[] = {configFolder / "constMacro.dat", configFolder / "PUBG.dat", groupFile(),
                                groupIndexPath(macroFolder)};
    for (const fs::path& source : sources) {
        for (const auto& d : damages) {
            // An index holds no macros: without its count it says so in its own words.
            if (source == groupIndexPath(macroFolder) && std::string(d.name) == "binary") {
                continue;
            }
            SCOPED_TRACE(source.filename().string() + ": " + d.name);
            TearDown();
            ini::clearCache();
            start();
            const std::string before = fileBytes();
            d.damage(source);
            ini::clearCache();
            EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::NotRead);
            EXPECT_EQ(messages.messages(),
                      std::vector<std::u16string>{u"Can't read the file " + fromPath(source) + u": " +
                                                  d.reason + u"."});
            EXPECT_TRUE(mouse->exchanges().empty());
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(configValue("Config3", "K3"), "256");
            fs::remove_all(source);
        }
    }
}

// A group file cut inside its last macro, or without its format version, is refused
// too; one whose referenced macro is gone is the download's own clearing.
TEST_F(SessionDownloadTest, ACutGroupFileStopsTheDownload) {
    start();
    std::string bytes;
    readFileBytes(groupFile(), bytes);
    const std::string before = fileBytes();
    // The file ends inside the events of its last macro (two of its four are lost).
    const std::size_t line = bytes.find("\n1=") + 3;
    ASSERT_NE(line, std::string::npos + 3);
    std::ofstream(groupFile(), std::ios::binary | std::ios::trunc) << bytes.substr(0, line + 3 * (81 + 2 * 8));
    ini::clearCache();
    EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::NotRead);
    EXPECT_EQ(messages.messages(),
              std::vector<std::u16string>{u"Can't read the file " + fromPath(groupFile()) +
                                          u": macro 1 of [Macros] is missing, cut or damaged."});
    EXPECT_TRUE(mouse->exchanges().empty());
    EXPECT_EQ(fileBytes(), before);
}

// A configuration file that lost a section or holds a value out of range is not sent:
// one damaged header would otherwise turn every button off.
TEST_F(SessionDownloadTest, AnIncompleteConfigurationIsNotSent) {
    const struct {
        const char* what;
        std::string from;
        std::string to;
        std::u16string message;
    } cases[] = {
        {"KEYMAP header", "[KEYMAP]", "[KEYMAP", u"section [KEYMAP] is missing."},
        {"KeyNum", "KeyNum=9", "KeyNum=-1", u"[KEYNUM] KeyNum holds -1, allowed 1..9."},
        {"pointer speed", "DPI_SPEED=5", "DPI_SPEED=-1", u"[ShareData] DPI_SPEED holds -1, allowed 0..10."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        start();
        std::string text = fileBytes();
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::ofstream(configFile(), std::ios::binary | std::ios::trunc) << text;
        ini::clearCache();
        EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::NotRead);
        EXPECT_EQ(messages.messages(),
                  std::vector<std::u16string>{u"Can't read the file " + fromPath(configFile()) + u": " + c.message});
        EXPECT_TRUE(mouse->exchanges().empty());
        EXPECT_EQ(fileBytes(), text);
        std::filesystem::copy_file(std::filesystem::path(GMOUSE_TEST_DATA_DIR) / "download" / "config.ini",
                                   configFile(), std::filesystem::copy_options::overwrite_existing);
    }
}

// A mouse gone before the first report: the failed status read is not taken for a
// status (a full macro memory), and the mouse is said to be gone, with nothing written.
TEST_F(SessionDownloadTest, AFailedStatusReadMeansTheMouseIsGone) {
    EmulatedMouseOptions options;
    options.unplugAfterReports = 1;  // the start-up's status read, then nothing
    start(options);
    const std::string before = fileBytes();
    EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::DeviceGone);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(mouse->applyCount(), 0);
}

}  // namespace
}  // namespace gm
