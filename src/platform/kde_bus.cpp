/*
 * Talks to KWin and Plasma over the user's session bus through libdbus. SessionKdeBus opens one
 * private connection lazily on first use, and keeps it, or the failed attempt, for its whole
 * lifetime. Each property read builds a Properties.Get call in getProperty and sends it through
 * call_, which blocks for up to the timeout. openVariant then unwraps the reply so the caller can
 * check the value's type. Writes use Properties.Set, and the settings signal is sent without
 * waiting for a reply. Every failure along the way turns into nullopt or false.
 */
#include "platform/kde_bus.h"

#include <dbus/dbus.h>

#include <sys/stat.h>

#include "platform/app_folders.h"

namespace gm {

namespace {

// Limits each blocking call in call_, so a bus or KWin that does not answer costs at most two
// seconds per call.
constexpr int kTimeoutMs = 2000;
constexpr const char* kKWinService = "org.kde.KWin";
constexpr const char* kDeviceManagerPath = "/org/kde/KWin/InputDevice";
constexpr const char* kDeviceManagerInterface = "org.kde.KWin.InputDeviceManager";
constexpr const char* kDeviceInterface = "org.kde.KWin.InputDevice";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// Prefers the exported address. Otherwise it uses the socket under the runtime folder, but only
// when that socket exists and is a socket, so no bus is ever started. An empty result makes
// connection() give up.
std::string sessionBusAddress() {
    std::string address = environmentValue("DBUS_SESSION_BUS_ADDRESS");
    if (!address.empty()) {
        return address;
    }
    const std::string runtime = environmentValue("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
        return {};
    }
    const std::string socket = runtime + "/bus";
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        return {};
    }
    // With XDG_RUNTIME_DIR=/run/user/1000 this yields unix:path=/run/user/1000/bus.
    return "unix:path=" + socket;
}

// A device's object path: its system name must be a plain name, so that it cannot
// point at another object.
bool plainName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    // Only ASCII letters, digits and underscore pass. "event5" is accepted, while "a/b" or "../x"
    // is rejected before it is appended to the object path.
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Owns one reference to a libdbus message and drops it on destruction. A null pointer is allowed,
// so failed calls can be wrapped without a check. Copying is deleted so the reference is never
// unreffed twice.
class Message {
public:
    explicit Message(DBusMessage* m) : m_m(m) {}
    ~Message() {
        if (m_m != nullptr) {
            dbus_message_unref(m_m);
        }
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    DBusMessage* get() const { return m_m; }

private:
    DBusMessage* m_m;
};

class SessionKdeBus final : public KdeBus {
public:
    // A private connection must be closed before its last unref. A connection that was never
    // opened is null and is skipped.
    ~SessionKdeBus() override {
        if (m_connection != nullptr) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }

    std::optional<std::vector<std::string>> inputDevices() override {
        Message reply(getProperty(kDeviceManagerPath, kDeviceManagerInterface, "devicesSysNames"));
        DBusMessageIter variant;
        if (!openVariant(reply.get(), variant) || dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        DBusMessageIter items;
        dbus_message_iter_recurse(&variant, &items);
        // Stops at the first element that is not a string, which includes the end of the array. An
        // empty array therefore gives an empty list, not nullopt.
        while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRING) {
            const char* name = nullptr;
            dbus_message_iter_get_basic(&items, &name);
            names.emplace_back(name != nullptr ? name : "");
            dbus_message_iter_next(&items);
        }
        return names;
    }

    std::optional<bool> deviceFlag(const std::string& sysName, const std::string& property) override {
        if (!plainName(sysName)) {
            return std::nullopt;
        }
        Message reply(getProperty(devicePath(sysName), kDeviceInterface, property));
        DBusMessageIter variant;
        if (!openVariant(reply.get(), variant) || dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) {
            return std::nullopt;
        }
        // libdbus booleans are 32-bit values, so the value is read into dbus_bool_t and compared
        // with FALSE.
        dbus_bool_t value = FALSE;
        dbus_message_iter_get_basic(&variant, &value);
        return value != FALSE;
    }

    std::optional<double> pointerAcceleration(const std::string& sysName) override {
        if (!plainName(sysName)) {
            return std::nullopt;
        }
        Message reply(getProperty(devicePath(sysName), kDeviceInterface, "pointerAcceleration"));
        DBusMessageIter variant;
        if (!openVariant(reply.get(), variant) || dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_DOUBLE) {
            return std::nullopt;
        }
        double value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        return value;
    }

    bool setPointerAcceleration(const std::string& sysName, double value) override {
        DBusConnection* c = connection();
        if (c == nullptr || !plainName(sysName)) {
            return false;
        }
        const std::string path = devicePath(sysName);
        Message call(dbus_message_new_method_call(kKWinService, path.c_str(), kProperties, "Set"));
        if (call.get() == nullptr) {
            return false;
        }
        const char* interface = kDeviceInterface;
        const char* name = "pointerAcceleration";
        DBusMessageIter args;
        DBusMessageIter variant;
        dbus_message_iter_init_append(call.get(), &args);
        if (!dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface) ||
            !dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &name) ||
            !dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, DBUS_TYPE_DOUBLE_AS_STRING, &variant)) {
            return false;
        }
        if (!dbus_message_iter_append_basic(&variant, DBUS_TYPE_DOUBLE, &value)) {
            dbus_message_iter_abandon_container(&args, &variant);
            return false;
        }
        if (!dbus_message_iter_close_container(&args, &variant)) {
            return false;
        }
        // Success only means a normal reply arrived within the timeout. An error reply from KWin
        // makes call_ return nullptr, so it counts as failure.
        Message reply(call_(call.get()));
        return reply.get() != nullptr;
    }

    bool notifyChange(int changeType, int argument) override {
        DBusConnection* c = connection();
        if (c == nullptr) {
            return false;
        }
        Message signal(dbus_message_new_signal("/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange"));
        if (signal.get() == nullptr) {
            return false;
        }
        dbus_int32_t type = changeType;
        dbus_int32_t arg = argument;
        if (!dbus_message_append_args(signal.get(), DBUS_TYPE_INT32, &type, DBUS_TYPE_INT32, &arg,
                                      DBUS_TYPE_INVALID) ||
            !dbus_connection_send(c, signal.get(), nullptr)) {
            return false;
        }
        // A signal gets no reply, so the flush pushes it out before returning instead of leaving
        // it queued.
        dbus_connection_flush(c);
        return true;
    }

private:
    static std::string devicePath(const std::string& sysName) {
        return std::string(kDeviceManagerPath) + "/" + sysName;
    }

    // Connects at most once. m_tried is set before any step can fail, so a missing or refusing bus
    // is not retried and later calls fail at once.
    DBusConnection* connection() {
        if (m_connection != nullptr || m_tried) {
            return m_connection;
        }
        m_tried = true;
        const std::string address = sessionBusAddress();
        if (address.empty()) {
            return nullptr;
        }
        // Turns on libdbus locking before the first connection is opened.
        dbus_threads_init_default();
        DBusError error;
        dbus_error_init(&error);
        // A private connection is not shared with other libdbus users in the process, which is why
        // the destructor must close it itself.
        DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
        if (c == nullptr) {
            dbus_error_free(&error);
            return nullptr;
        }
        // Keeps a lost bus from ending the whole process.
        dbus_connection_set_exit_on_disconnect(c, FALSE);
        // The connection must register with the bus before it can make method calls. On failure
        // the private connection is closed and dropped.
        if (!dbus_bus_register(c, &error)) {
            dbus_error_free(&error);
            dbus_connection_close(c);
            dbus_connection_unref(c);
            return nullptr;
        }
        m_connection = c;
        return m_connection;
    }

    // The reply of a method call; nullptr on an error or a timeout.
    DBusMessage* call_(DBusMessage* call) {
        DBusConnection* c = connection();
        if (c == nullptr) {
            return nullptr;
        }
        DBusError error;
        dbus_error_init(&error);
        // The caller keeps ownership of the call message. The returned reply is a new reference,
        // released by the Message that wraps it.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, kTimeoutMs, &error);
        dbus_error_free(&error);
        return reply;
    }

    // Builds Properties.Get(interface, property) on an object of KWin's service and returns the
    // reply, which the caller owns. The early connection check avoids building a message when
    // there is no bus.
    DBusMessage* getProperty(const std::string& path, const char* interface, const std::string& property) {
        if (connection() == nullptr) {
            return nullptr;
        }
        Message call(dbus_message_new_method_call(kKWinService, path.c_str(), kProperties, "Get"));
        if (call.get() == nullptr) {
            return nullptr;
        }
        // append_args takes the addresses of string pointers, hence the local name and the address
        // of the interface parameter.
        const char* name = property.c_str();
        if (!dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                      DBUS_TYPE_INVALID)) {
            return nullptr;
        }
        return call_(call.get());
    }

    // Properties.Get answers with a single variant. This points variant at its content so the
    // caller can check the real type. A null reply, an empty reply or a first argument that is not
    // a variant gives false.
    static bool openVariant(DBusMessage* reply, DBusMessageIter& variant) {
        DBusMessageIter args;
        if (reply == nullptr || !dbus_message_iter_init(reply, &args) ||
            dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT) {
            return false;
        }
        dbus_message_iter_recurse(&args, &variant);
        return true;
    }

    DBusConnection* m_connection = nullptr;
    bool m_tried = false;
};

}  // namespace

// Nothing connects here; the bus is reached only by the first method that needs it.
std::unique_ptr<KdeBus> makeSessionKdeBus() {
    return std::make_unique<SessionKdeBus>();
}

}  // namespace gm
