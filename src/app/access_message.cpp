/*
 * Builds the message shown when the mouse is connected but its hidraw node cannot be opened, and
 * locates the udev rule file that message tells the user to install. shippedUdevRule prefers the
 * normalised installed copy under <executableFolder>/../lib/udev/rules.d and otherwise falls back
 * to a relative contrib/udev path. accessRefusedMessage puts the product name in 【】, names the
 * node or a generic phrase, and appends three shell commands that install the rule, reload it and
 * re-trigger hidraw devices.
 */
#include "app/access_message.h"

#include "config/ui_language.h"
#include "platform/file_ops.h"
#include "platform/text.h"

namespace gm {

std::filesystem::path shippedUdevRule(const std::filesystem::path& executableFolder) {
    const std::filesystem::path installed =
        (executableFolder / ".." / "lib" / "udev" / "rules.d" / kUdevRuleName).lexically_normal();
    if (fileExists(installed)) {
        return installed;
    }
    // A relative path, resolved against the current working directory when used.
    return std::filesystem::path("contrib") / "udev" / kUdevRuleName;
}

std::u16string accessRefusedMessage(std::u16string_view productName, std::int32_t uiLanguage,
                                    const std::string& nodePath,
                                    const std::filesystem::path& ruleFile) {
    // An empty node path gives a generic phrase instead of a blank.
    const std::u16string node = fromUtf8(nodePath.empty() ? std::string("its hidraw node") : nodePath);
    const std::u16string commands =
        u"  sudo install -m 0644 " + fromUtf8(ruleFile.string()) + u" /etc/udev/rules.d/\n"
        u"  sudo udevadm control --reload-rules\n"
        u"  sudo udevadm trigger --subsystem-match=hidraw --action=change";
    std::u16string text;
    if (isEnglish(uiLanguage)) {
        text = u"The【";
        text += productName;
        text += u"】USB Mouse is plugged in, but " + node +
                u" cannot be opened: permission denied.\n"
                u"Install the udev rule that gives the logged-in user access, then start again:\n";
    } else {
        text = u"【";
        text += productName;
        text += u"】USB鼠标已连接，但无权打开 " + node +
                u"（权限不足）。\n请安装为登录用户授予访问权限的 udev 规则，然后重新启动：\n";
    }
    return text + commands;
}

}  // namespace gm
