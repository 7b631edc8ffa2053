// A mouse that is present but whose node this user may not open.
#include "app/session_fixture.h"

namespace gm::test {
namespace {

// Lists the emulated mouse, but every open fails; refused tells whether for want of
// permission (as hidapi reports EACCES) or for another reason.
class RefusingTransport final : public HidTransport {
public:
    // Enumeration passes through to the wrapped transport, so the mouse is found. open always
    // returns nullptr, and lastOpenRefused reports the flag chosen at construction.
    RefusingTransport(HidTransport& inner, bool refused) : m_inner(inner), m_refused(refused) {}
    std::vector<Member> enumerate(DeviceIds wanted) override { return m_inner.enumerate(wanted); }
    std::shared_ptr<HidChannel> open(const std::string&, HidAccess) override { return nullptr; }
    bool lastOpenRefused() const override { return m_refused; }

private:
    HidTransport& m_inner;
    bool m_refused;
};

class SessionAccessTest : public SessionFixture {};

TEST_F(SessionAccessTest, ARefusedNodeIsNamedWithTheUdevRuleInsteadOfThePlugInMessage) {
    bringUp();
    // Both kinds of failed open are tried. Messages and the ini cache are cleared so each new
    // Session starts from the files alone.
    for (const bool refused : {true, false}) {
        messages.clear();
        ini::clearCache();
        RefusingTransport transport(*mouse, refused);
        DeviceLink refusingLink(transport, pacer);
        Session s(dir.path(), refusingLink, dispatcher, desktop);
        s.setWorkersEnabled(false);
        const StartupResult result = s.runStartup();
        // A refused open ends start-up with NoAccess and exactly one message. It names the mouse
        // and its node path and gives the commands to install and reload the udev rule, with no
        // plug-in request.
        if (refused) {
            EXPECT_EQ(result, StartupResult::NoAccess);
            EXPECT_TRUE(s.deviceAccessRefused());
            EXPECT_FALSE(s.devicePresent());
            ASSERT_EQ(messages.messages().size(), 1u);
            const std::string text = toUtf8(messages.messages()[0]);
            EXPECT_NE(text.find("Test Mouse"), std::string::npos) << text;
            EXPECT_NE(text.find(refusingLink.devicePath()), std::string::npos) << text;
            EXPECT_NE(text.find("permission denied"), std::string::npos) << text;
            EXPECT_NE(text.find("sudo install -m 0644 "), std::string::npos) << text;
            EXPECT_NE(text.find("70-gmouse.rules /etc/udev/rules.d/"), std::string::npos) << text;
            EXPECT_NE(text.find("sudo udevadm control --reload-rules"), std::string::npos) << text;
            EXPECT_NE(text.find("sudo udevadm trigger --subsystem-match=hidraw --action=change"),
                      std::string::npos) << text;
            EXPECT_EQ(text.find("plug-in"), std::string::npos) << text;
        } else {
            // Another failure keeps the old behaviour: the mouse counts as present.
            EXPECT_EQ(result, StartupResult::MousePresent);
            // The access flag stays off when the open fails for a reason other than a refusal.
            EXPECT_FALSE(s.deviceAccessRefused());
        }
    }
}

TEST_F(SessionAccessTest, TheChineseMessageSaysTheSame) {
    bringUp();
    // VER_SEL 0 selects Chinese for this start-up.
    ASSERT_EQ(ini::writeNumber(configFile(), u"Init", u"VER_SEL", 0), ini::Status::Ok);
    RefusingTransport transport(*mouse, true);
    DeviceLink refusingLink(transport, pacer);
    Session s(dir.path(), refusingLink, dispatcher, desktop);
    s.setWorkersEnabled(false);
    EXPECT_EQ(s.runStartup(), StartupResult::NoAccess);
    ASSERT_FALSE(messages.messages().empty());
    // The last message is checked. The command lines appear in the same words as in the English
    // text.
    const std::string text = toUtf8(messages.messages().back());
    EXPECT_NE(text.find("无权打开"), std::string::npos) << text;
    EXPECT_NE(text.find("sudo udevadm control --reload-rules"), std::string::npos) << text;
}

}  // namespace
}  // namespace gm::test
