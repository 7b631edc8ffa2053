// The session-bus client against a bus of its own (dbus-daemon) with a stand-in for
// KWin's input devices, served by libdbus on a thread.
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kde_bus.h"
#include "support/private_bus.h"

namespace gm {
namespace {

// Sets an environment variable for its lifetime. On destruction the old value comes back, or the
// variable is removed if it had none.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1); else ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// "org.kde.KWin" with a device manager and two devices, and a listener for the
// settings-changed signal.
class FakeKWin {
public:
    // Opens a private connection to the given bus and claims org.kde.KWin without queueing. If any
    // step fails, the constructor returns before starting the serving thread, so ready() reports
    // false.
    explicit FakeKWin(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        m_c = dbus_connection_open_private(address.c_str(), &error);
        if (m_c == nullptr || !dbus_bus_register(m_c, &error) ||
            dbus_bus_request_name(m_c, "org.kde.KWin", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            dbus_error_free(&error);
            return;
        }
        // The match rule makes the bus route KGlobalSettings signals to this connection, which is
        // how notifyChange broadcasts reach handle().
        dbus_bus_add_match(m_c, "type='signal',interface='org.kde.KGlobalSettings'", &error);
        dbus_error_free(&error);
        m_thread = std::thread([this] { serve(); });
    }
    // m_stop is set before the join. serve() checks it at least every 20 ms, so the join ends
    // promptly, and the connection is closed only after the thread has stopped using it.
    ~FakeKWin() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_c != nullptr) {
            dbus_connection_close(m_c);
            dbus_connection_unref(m_c);
        }
    }
    bool ready() const { return m_thread.joinable(); }

    // Pointer acceleration per device name. handle() reads and writes it on the serving thread,
    // and accelerationOf reads it under the same mutex. event2 has no entry, so it reports no
    // acceleration.
    std::map<std::string, double> acceleration{{"event4", 0.3}, {"event6", 0.0}};
    std::vector<std::string> signals() {
        std::lock_guard lock(m_mutex);
        return m_signals;
    }
    double accelerationOf(const std::string& device) {
        std::lock_guard lock(m_mutex);
        return acceleration[device];
    }

private:
    void serve() {
        while (!m_stop) {
            // Waits up to 20 ms for traffic, then handles every queued message before looking at
            // m_stop again.
            dbus_connection_read_write(m_c, 20);
            while (DBusMessage* m = dbus_connection_pop_message(m_c)) {
                handle(m);
                dbus_message_unref(m);
            }
        }
    }

    // The whole handler runs under m_mutex, so the test thread's reads of signals and acceleration
    // do not overlap with it. Each method call gets one reply, either a return or an error, which
    // is sent and released at the end.
    void handle(DBusMessage* m) {
        std::lock_guard lock(m_mutex);
        if (dbus_message_is_signal(m, "org.kde.KGlobalSettings", "notifyChange")) {
            dbus_int32_t a = -1;
            dbus_int32_t b = -1;
            // If the arguments are not two int32 values, a and b stay -1 and the record shows
            // that.
            dbus_message_get_args(m, nullptr, DBUS_TYPE_INT32, &a, DBUS_TYPE_INT32, &b, DBUS_TYPE_INVALID);
            m_signals.push_back(std::string(dbus_message_get_path(m)) + " " + std::to_string(a) + "," +
                                std::to_string(b));
            return;
        }
        if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
        const std::string path = dbus_message_get_path(m);
        DBusMessageIter args;
        const char* iface = nullptr;
        const char* prop = nullptr;
        dbus_message_iter_init(m, &args);
        // Properties.Get and Set both begin with the interface name and then the property name.
        // The iterator is left on the next argument, which is the value for Set.
        if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&args, &iface);
            dbus_message_iter_next(&args);
        }
        if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&args, &prop);
            dbus_message_iter_next(&args);
        }
        // 26 is the length of the prefix, so "/org/kde/KWin/InputDevice/event4" gives "event4".
        // The manager object itself and other paths give an empty device.
        const std::string device = path.rfind("/org/kde/KWin/InputDevice/", 0) == 0 ? path.substr(26) : "";
        DBusMessage* reply = nullptr;
        if (iface == nullptr || prop == nullptr) {
            reply = dbus_message_new_error(m, DBUS_ERROR_INVALID_ARGS, "arguments");
        } else if (dbus_message_is_method_call(m, DBUS_INTERFACE_PROPERTIES, "Get")) {
            reply = dbus_message_new_method_return(m);
            DBusMessageIter out;
            DBusMessageIter v;
            dbus_message_iter_init_append(reply, &out);
            // Only the manager path answers devicesSysNames, as a variant holding an array of
            // three strings.
            if (path == "/org/kde/KWin/InputDevice" && std::strcmp(prop, "devicesSysNames") == 0) {
                dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "as", &v);
                DBusMessageIter list;
                dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &list);
                for (const char* name : {"event2", "event4", "event6"}) {
                    dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &name);
                }
                dbus_message_iter_close_container(&v, &list);
                dbus_message_iter_close_container(&out, &v);
            } else if (!device.empty() && std::strcmp(prop, "pointerAcceleration") == 0 &&
                       acceleration.count(device) != 0) {
                dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "d", &v);
                double value = acceleration[device];
                dbus_message_iter_append_basic(&v, DBUS_TYPE_DOUBLE, &value);
                dbus_message_iter_close_container(&out, &v);
            } else if (!device.empty() && (std::strcmp(prop, "pointer") == 0 || std::strcmp(prop, "touchpad") == 0)) {
                dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "b", &v);
                // event2 is a keyboard, event4 a mouse, event6 a touchpad.
                dbus_bool_t value = std::strcmp(prop, "pointer") == 0 ? device != "event2" : device == "event6";
                dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &value);
                dbus_message_iter_close_container(&out, &v);
            } else {
                // The method return created above is dropped and replaced by the error.
                dbus_message_unref(reply);
                reply = dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_PROPERTY, prop);
            }
        } else if (dbus_message_is_method_call(m, DBUS_INTERFACE_PROPERTIES, "Set") && !device.empty() &&
                   std::strcmp(iface, "org.kde.KWin.InputDevice") == 0 &&
                   std::strcmp(prop, "pointerAcceleration") == 0 &&
                   dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
            DBusMessageIter v;
            dbus_message_iter_recurse(&args, &v);
            if (dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_DOUBLE) {
                double value = 0;
                dbus_message_iter_get_basic(&v, &value);
                acceleration[device] = value;
                reply = dbus_message_new_method_return(m);
            } else {
                reply = dbus_message_new_error(m, DBUS_ERROR_INVALID_ARGS, "not a double");
            }
        } else {
            reply = dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_METHOD, "unknown");
        }
        // Flushing sends the reply now instead of at the next read_write round.
        dbus_connection_send(m_c, reply, nullptr);
        dbus_connection_flush(m_c);
        dbus_message_unref(reply);
    }

    DBusConnection* m_c = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_signals;
};

TEST(SessionKdeBus, TalksToKWinsInputDevicesAndSignalsChanges) {
    test::PrivateBus bus;
    // An empty address means the private dbus-daemon could not be started.
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    FakeKWin kwin(bus.address());
    ASSERT_TRUE(kwin.ready());
    // The client under test finds its bus through this variable, so it talks to the private daemon
    // and the fake.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    const auto client = makeSessionKdeBus();
    EXPECT_EQ(client->inputDevices(), (std::vector<std::string>{"event2", "event4", "event6"}));
    EXPECT_EQ(client->deviceFlag("event4", "pointer"), true);
    EXPECT_EQ(client->deviceFlag("event6", "touchpad"), true);
    EXPECT_EQ(client->deviceFlag("event2", "pointer"), false);
    EXPECT_EQ(client->pointerAcceleration("event4"), 0.3);
    EXPECT_EQ(client->pointerAcceleration("event99"), std::nullopt);
    EXPECT_TRUE(client->setPointerAcceleration("event4", -0.6));
    // The fake's map holds the new value, which shows the Set arrived, and a fresh Get returns it.
    EXPECT_EQ(kwin.accelerationOf("event4"), -0.6);
    EXPECT_EQ(client->pointerAcceleration("event4"), -0.6);
    // A name that is not a plain device name never becomes an object path.
    EXPECT_FALSE(client->setPointerAcceleration("../KWin", 0.5));
    EXPECT_TRUE(client->notifyChange(3, 0));
    // The signal travels through the daemon to the serving thread asynchronously, so the test
    // polls up to 100 times at 10 ms intervals before checking.
    for (int i = 0; i < 100 && kwin.signals().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(kwin.signals(), (std::vector<std::string>{"/KGlobalSettings 3,0"}));
}

TEST(SessionKdeBus, WithoutABusNothingIsOfferedAndNothingFails) {
    // With no address and a runtime folder that does not exist, the client can find no session
    // bus. Every call then yields no value or false.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent");
    const auto client = makeSessionKdeBus();
    EXPECT_EQ(client->inputDevices(), std::nullopt);
    EXPECT_FALSE(client->setPointerAcceleration("event4", 0));
    EXPECT_FALSE(client->notifyChange(3, 0));
}

}  // namespace
}  // namespace gm
