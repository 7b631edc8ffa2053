#pragma once

namespace gm {

// Whether the desktop shows notification icons through a StatusNotifierItem host (KDE
// Plasma, GNOME with the AppIndicator extension): a watcher on the session bus with a
// host registered. Such a host sends one activation for a click on the icon and shows
// the icon's context menu itself; the older XEmbed trays pass the clicks on as they come.
bool statusNotifierHostPresent();

}  // namespace gm
