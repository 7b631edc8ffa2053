#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A notification-area host on the session bus, as a desktop's tray is one: the
# StatusNotifierWatcher that items register with, with a host registered.
#   sni_host.py serve          serves until killed; prints "ready", then "registered NAME"
#   sni_host.py show           prints the registered item: "tooltip TEXT", "item LABEL"...
#   sni_host.py activate       a click on the icon, as a host sends it
#   sni_host.py click TEXT     clicks the menu item whose label holds TEXT
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
# Qt reads the watcher's properties through its introspection data.
INTROSPECTION = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # A bus name, or an object path on the sender's connection.
        name = sender + service if service.startswith("/") else service
        self.items.append(name)
        print("registered", name, flush=True)
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }


def serve():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    names = [dbus.service.BusName(WATCHER, bus), dbus.service.BusName("org.kde.StatusNotifierHost-1", bus)]
    print("ready", flush=True)
    GLib.MainLoop().run()
    del watcher, names


def item(bus):
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=dbus.PROPERTIES_IFACE)
    name = str(items[-1])
    service, _, path = name.partition("/")
    return bus.get_object(service, "/" + path if path else "/StatusNotifierItem"), service


def menu_items(bus):
    icon, service = item(bus)
    menu_path = icon.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
    menu = bus.get_object(service, menu_path)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    return menu, [(int(i), str(p.get("label", "")).strip()) for i, p, _ in layout[2]]


def main():
    if sys.argv[1] == "serve":
        serve()
        return 0
    bus = dbus.SessionBus()
    if sys.argv[1] == "show":
        icon, _ = item(bus)
        props = icon.GetAll(ITEM, dbus_interface=dbus.PROPERTIES_IFACE)
        print("status", props["Status"])
        print("tooltip", props["ToolTip"][2])
        print("pixmaps", len(props["IconPixmap"]))
        for _, label in menu_items(bus)[1]:
            print("item", label)
    elif sys.argv[1] == "activate":
        icon, _ = item(bus)
        icon.Activate(0, 0, dbus_interface=ITEM)
    elif sys.argv[1] == "click":
        menu, entries = menu_items(bus)
        for ident, label in entries:
            if sys.argv[2] in label:
                menu.Event(ident, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)
                return 0
        print("no item", sys.argv[2], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
