/*
 * Translates the program's English messages into Chinese and fills in their placeholders. A fixed
 * table pairs each English text with its Chinese. chineseText finds a pair by binary search over a
 * sorted copy of that table, which is built once on first use. textIn picks Chinese for any
 * language other than 1, falls back to the English text when the table has no entry, and then
 * substitutes the arguments with fill. The process language is kept in an atomic set by
 * setTextLanguage, but once a source function is registered, textLanguage asks that source on
 * every call instead.
 */
#include "platform/text_catalog.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace gm {

namespace {

// Both views point at the string literals of kTexts, which live for the whole program, so the
// copies of a pair in the sorted vector stay valid without owning any text.
struct TextPair {
    std::string_view english;
    std::string_view chinese;
};

// Every English text that say() is given, with its Chinese. Not sorted: the lookup sorts a copy.
constexpr TextPair kTexts[] = {
    {"{} (see gmousectl --help)",
     "{}（参见 gmousectl --help）"},
    {"usage: {}",
     "用法：{}"},
    {"usage: {}  ({})",
     "用法：{}（{}）"},
    {"failed",
     "失败"},
    {"no command given",
     "没有给出命令"},
    {"unknown command {}",
     "未知命令 {}"},
    {"unknown option {}",
     "未知选项 {}"},
    {"unexpected argument {}",
     "多余的参数 {}"},
    {"{} needs a folder",
     "{} 需要一个文件夹"},
    {"{} needs a file",
     "{} 需要一个文件"},
    {"{} needs a number",
     "{} 需要一个数字"},
    {"{} needs a number from 0 to 255",
     "{} 需要 0 到 255 之间的数字"},
    {"{} needs a number from 8 to 256",
     "{} 需要 8 到 256 之间的数字"},
    {"{} needs a number of reports from 1",
     "{} 需要报告数（从 1 起）"},
    {"{} needs a number of characters",
     "{} 需要字符数"},
    {"{} needs VID:PID in hexadecimal, e.g. 1209:0001",
     "{} 需要十六进制的 VID:PID，例如 1209:0001"},
    {"{} needs {}",
     "{} 需要 {}"},
    {"{} needs one FILE",
     "{} 需要一个 FILE"},
    {"{} takes no arguments",
     "{} 不接受参数"},
    {"{} takes no more arguments",
     "{} 不接受更多参数"},
    {"{} needs SETTING (see gmousectl set --help)",
     "{} 需要 SETTING（参见 gmousectl set --help）"},
    {"{} needs SETTING VALUE... (see gmousectl set --help)",
     "{} 需要 SETTING VALUE...（参见 gmousectl set --help）"},
    {"unknown setting {} (see gmousectl set --help)",
     "未知设置 {}（参见 gmousectl set --help）"},
    {"--profile needs a profile from 1 to 4 or a profile's name",
     "--profile 需要 1 到 4 的配置编号或配置名称"},
    {"FILE must not be empty",
     "FILE 不能为空"},
    {"autostart takes on, off or nothing",
     "autostart 只接受 on、off 或不带参数"},
    {"completion needs the shell: bash, zsh or fish",
     "completion 需要指定 shell：bash、zsh 或 fish"},
    {"completion knows bash, zsh and fish, not {}",
     "completion 只支持 bash、zsh 和 fish，不支持 {}"},
    {"{} must be a number from 0 to 0xffff",
     "{} 必须是 0 到 0xffff 之间的数字"},
    {"LEN must be a number from 1 to {} (the memory ends at 0xffff)",
     "LEN 必须是 1 到 {} 之间的数字（内存止于 0xffff）"},
    {"write needs ADDR and at least one BYTE",
     "write 需要 ADDR 和至少一个 BYTE"},
    {"BYTE must be a number from 0 to 255, not {}",
     "BYTE 必须是 0 到 255 之间的数字，不能是 {}"},
    {"one block holds at most 256 bytes",
     "一个数据块最多 256 字节"},
    {"the block must end at or before 0xffff",
     "数据块必须在 0xffff 或之前结束"},
    {"the status read failed",
     "读取状态失败"},
    {"the read failed",
     "读取失败"},
    {"the write failed",
     "写入失败"},
    {"{}: the mouse has no feature-report collection",
     "{}：鼠标没有特性报告集合"},
    {"the mouse went away during the download; it holds part of the settings, and the configuration file was not saved",
     "下载过程中鼠标已断开；鼠标中只有部分设置，配置文件未保存"},
    {"the mouse went away before the download; nothing was written to it or saved",
     "下载前鼠标已断开；没有向鼠标写入任何内容，也没有保存任何内容"},
    {"{}: the switch cannot be stored there",
     "{}：无法在此保存该开关"},
    {"{}: cannot be read",
     "{}：无法读取"},
    {"{}: cannot be written",
     "{}：无法写入"},
    {"{}: no such file",
     "{}：文件不存在"},
    {"{}: cannot be removed",
     "{}：无法删除"},
    {"{}: cannot be removed ({})",
     "{}：无法删除（{}）"},
    {"{}: cannot be opened for the trace",
     "{}：无法打开用作报告记录"},
    {"{}: a memory image has 65536 bytes, this file has {}",
     "{}：内存映像应为 65536 字节，此文件为 {} 字节"},
    {"{}: the data folder cannot be created",
     "{}：无法创建数据文件夹"},
    {"{}: the data folder cannot be created ({})",
     "{}：无法创建数据文件夹（{}）"},
    {"{}: cannot be copied from {}",
     "{}：无法从 {} 复制"},
    {"{}: cannot be copied from {} ({})",
     "{}：无法从 {} 复制（{}）"},
    {"{}: cannot be copied for the dry run: {}",
     "{}：无法为试运行复制：{}"},
    {"the dry run's temporary folder cannot be made",
     "无法创建试运行的临时文件夹"},
    {"{}: the window program is not there",
     "{}：找不到窗口程序"},
    {"neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry",
     "XDG_CONFIG_HOME 和 HOME 都没有给出存放自启动项的文件夹"},
    {"the program's path holds a line break and cannot be started from an entry",
     "程序路径中含有换行符，无法从启动项启动"},
    {"a section, key or value holds a control character",
     "某个节、键或值含有控制字符"},
    {"the file cannot be decoded and is left as it is",
     "文件无法解码，保持原样"},
    {"the file cannot be written",
     "文件无法写入"},
    {"the file cannot be read and is left as it is",
     "文件无法读取，保持原样"},
    {"the pointer speed",
     "指针速度"},
    {"the wheel lines",
     "滚轮行数"},
    {"the switch in the configuration",
     "配置中的开关"},
    {"neither GNOME nor KDE Plasma",
     "既不是 GNOME 也不是 KDE Plasma"},
    {"the desktop's pointer settings are left alone ({}): {} is stored, not applied",
     "不更改桌面的指针设置（{}）：{}已保存，但未应用"},
    {"this desktop ({}) has no setting for {}: it is stored, not applied",
     "此桌面（{}）没有{}设置：已保存，但未应用"},
    {"needs {}",
     "需要 {}"},
    {"0 or 1",
     "0 或 1"},
    {"1 to 10",
     "1 到 10"},
    {"0 to 6",
     "0 到 6"},
    {"0 to 5",
     "0 到 5"},
    {"0 to 3",
     "0 到 3"},
    {"LEVEL R G B or LEVEL #rrggbb",
     "LEVEL R G B 或 LEVEL #rrggbb"},
    {"COLOUR R G B or COLOUR #rrggbb",
     "COLOUR R G B 或 COLOUR #rrggbb"},
    {"SLOT must be K1 to K{}, not {}",
     "SLOT 必须是 K1 到 K{}，不能是 {}"},
    {"LEVEL must be 1 to 6, not {}",
     "LEVEL 必须是 1 到 6，不能是 {}"},
    {"COLOUR must be 1 to 7, not {}",
     "COLOUR 必须是 1 到 7，不能是 {}"},
    {"a colour is R G B (levels 0..15) or #rrggbb, not {}",
     "颜色应为 R G B（等级 0..15）或 #rrggbb，不能是 {}"},
    {"each colour level (R G B) must be 0 to 15, not {}",
     "每个颜色等级（R G B）必须是 0 到 15，不能是 {}"},
    {"{} is not one of the mouse's colours: set to the nearest, {} {} {} ({})",
     "{} 不是鼠标可显示的颜色：已设为最接近的 {} {} {}（{}）"},
    {"the value must be on or off, not {}",
     "值必须是 on 或 off，不能是 {}"},
    {"code needs a button code and an optional macro flag 0 or 1",
     "code 需要一个按键代码和可选的宏标志 0 或 1"},
    {"code {} names no macro of the macro groups",
     "代码 {} 不对应任何宏组中的宏"},
    {"there is no macro group {}",
     "没有宏组 {}"},
    {"macro group {} has no macro {}",
     "宏组 {} 中没有宏 {}"},
    {"there is no recoil macro {}",
     "没有压枪宏 {}"},
    {"unknown function \"{}\" (see gmousectl set --help)",
     "未知功能“{}”（参见 gmousectl set --help）"},
    {"K{} is now {}: the first profile keeps a primary click",
     "K{} 现在是{}：第一个配置必须保留一个主键单击"},
    {"the wheel mode must be 0 or 1, not {}",
     "滚轮模式必须是 0 或 1，不能是 {}"},
    {"CPI must be one of {}, not {}",
     "CPI 必须是 {} 之一，不能是 {}"},
    {"DPI level {} is the only one on; one level always stays on",
     "DPI 档位 {} 是唯一开启的一档；必须至少保留一档开启"},
    {"DPI level {} is off; turn it on first (set dpi-enabled {} on)",
     "DPI 档位 {} 已关闭；请先开启它（set dpi-enabled {} on）"},
    {"the current DPI level is now {}",
     "当前 DPI 档位现在是 {}"},
    {"the report rate must be 125, 250, 500 or 1000, not {}",
     "回报率必须是 125、250、500 或 1000，不能是 {}"},
    {"the fire time must be 0 to 300 milliseconds, not {}",
     "连发时间必须是 0 到 300 毫秒，不能是 {}"},
    {"the {} must be 1 to 10, not {}",
     "{}必须是 1 到 10，不能是 {}"},
    {"pointer speed",
     "指针速度"},
    {"wheel speed",
     "滚轮速度"},
    {"the lighting mode must be 0 to {} or its name, not {}",
     "灯效模式必须是 0 到 {} 或其名称，不能是 {}"},
    {"the brightness must be 0 (brightest) to 6, not {}",
     "亮度必须是 0（最亮）到 6，不能是 {}"},
    {"the brightness cannot be changed in lighting mode {}",
     "灯效模式 {} 中无法更改亮度"},
    {"the lighting speed must be 0 to 5, not {}",
     "灯效速度必须是 0 到 5，不能是 {}"},
    {"the lighting speed cannot be changed in lighting mode {}",
     "灯效模式 {} 中无法更改灯效速度"},
    {"colour {} is the only one in the cycle; one colour always stays",
     "颜色 {} 是循环中唯一的颜色；必须至少保留一种颜色"},
    {"the direction must be 0 to 3, not {}",
     "方向必须是 0 到 3，不能是 {}"},
    {"direction 3 exists in lighting mode 3 only",
     "方向 3 只在灯效模式 3 中可用"},
    {"the profile must be 1 to 4 or a profile's name, not {}",
     "配置必须是 1 到 4 或配置名称，不能是 {}"},
    {"SLOT K1..K9 (the product's buttons); FUNCTION a function name as the button menu shows it, \"macro GROUP MACRO\", \"recoil NAME\" or \"code N [FLAG]\"",
     "SLOT 为 K1..K9（本产品的按键）；FUNCTION 为按键菜单中显示的功能名称、\"macro GROUP MACRO\"、\"recoil NAME\" 或 \"code N [FLAG]\""},
    {"the button-response lighting of a slot",
     "某个按键的按键响应灯效"},
    {"the wheel option of the main page",
     "主页面的滚轮选项"},
    {"LEVEL 1..6; CPI 200..7200 in the mouse's 17 steps",
     "LEVEL 为 1..6；CPI 为 200..7200，按鼠标的 17 档"},
    {"LEVEL 1..6; one level always stays on",
     "LEVEL 为 1..6；必须至少保留一档开启"},
    {"the current DPI level, 1..6, one that is on",
     "当前 DPI 档位，1..6，须为已开启的一档"},
    {"LEVEL 1..6; each colour level 0 (brightest)..15, or #rrggbb (the nearest levels)",
     "LEVEL 为 1..6；每个颜色等级为 0（最亮）..15，或 #rrggbb（取最接近的等级）"},
    {"125, 250, 500 or 1000 (Hz)",
     "125、250、500 或 1000（Hz）"},
    {"the fire key's repeat time, 0..300 milliseconds",
     "连发键的重复时间，0..300 毫秒"},
    {"0..4 or its name (DPI breath, Cycle breath, Constantly, Button response, Mute)",
     "0..4 或其名称（DPI色呼吸、循环呼吸、常亮、按键响应、静音；英文名称亦可）"},
    {"0 (brightest)..6, in the modes that have it",
     "0（最亮）..6，仅用于有此项的模式"},
    {"0..5, in the modes that have it",
     "0..5，仅用于有此项的模式"},
    {"COLOUR 1..7; one colour always stays in the cycle",
     "COLOUR 为 1..7；循环中必须至少保留一种颜色"},
    {"use the seven user colours",
     "使用七种自定义颜色"},
    {"COLOUR 1..7; each colour level 0 (brightest)..15, or #rrggbb (the nearest levels)",
     "COLOUR 为 1..7；每个颜色等级为 0（最亮）..15，或 #rrggbb（取最接近的等级）"},
    {"the flowing effects' direction 0..2 (3 in lighting mode 3)",
     "流动效果的方向 0..2（灯效模式 3 中可为 3）"},
    {"the flowing effects' symmetry",
     "流动效果的对称"},
    {"1..4 or the profile's name",
     "1..4 或配置名称"},
};

// Read only when no source is set; the initial 1 keeps say() in English until setTextLanguage
// runs. Atomic, so one thread may read it while another sets it.
std::atomic<std::int32_t> g_language{1};

// A function-local static is built on its first call, whatever order the translation units
// initialise in. It guards only the source function below, not g_language.
std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until setTextLanguageSource stores a function; while it is empty, textLanguage falls back
// to g_language. Touched only under sourceMutex.
std::function<std::int32_t()>& languageSource() {
    static std::function<std::int32_t()> source;
    return source;
}

// "{}" takes the next argument, "{N}" the N-th (from 1); other braces stay as they are.
std::string fill(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    // Leaves room for the text plus some growth from the arguments; the string still grows by
    // itself when the arguments are longer.
    out.reserve(text.size() + 32);
    // next counts only the plain "{}" placeholders seen so far; "{N}" does not move it. With args
    // {"a","b"}, "{2} {}" gives "b a". A "{}" past the end of args expands to nothing but still
    // advances next.
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '{' as the last character, "{0}", "{10}" and every other form fall through and are
        // copied literally; only a single digit from 1 to 9 makes an index.
        if (text[i] == '{' && i + 1 < text.size()) {
            if (text[i + 1] == '}') {
                if (next < args.size()) out += args[next];
                ++next;
                ++i;
                continue;
            }
            if (i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
                // Digit '1' maps to index 0, so "{3}" reads args[2].
                const auto n = static_cast<std::size_t>(text[i + 1] - '1');
                if (n < args.size()) out += args[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const std::vector<TextPair>& sortedTexts() {
    // Built once, on the first lookup; C++ initialises a static local thread-safely, so concurrent
    // first calls sort only once. The order is the byte order of the English texts, the same
    // comparison chineseText's lower_bound uses.
    static const std::vector<TextPair> texts = [] {
        std::vector<TextPair> sorted(std::begin(kTexts), std::end(kTexts));
        // std::sort is not stable, so if an English text were listed twice, which of its Chinese
        // texts a lookup finds would be unspecified.
        std::sort(sorted.begin(), sorted.end(),
                  [](const TextPair& a, const TextPair& b) { return a.english < b.english; });
        return sorted;
    }();
    return texts;
}

}  // namespace

void setTextLanguage(std::int32_t uiLanguage) {
    g_language = uiLanguage;
}

void setTextLanguageSource(std::function<std::int32_t()> source) {
    std::lock_guard lock(sourceMutex());
    // Storing an empty function clears the source and returns textLanguage to g_language.
    languageSource() = std::move(source);
}

std::int32_t textLanguage() {
    // The function is copied under the lock and called after the lock is released. A slow source
    // therefore does not hold up setTextLanguageSource on other threads, and a source may itself
    // replace the source.
    std::function<std::int32_t()> source;
    {
        std::lock_guard lock(sourceMutex());
        source = languageSource();
    }
    // A set source overrides g_language completely; setTextLanguage has no effect on the result
    // until the source is cleared.
    return source ? source() : g_language.load();
}

std::string_view chineseText(std::string_view english) {
    const std::vector<TextPair>& texts = sortedTexts();
    // lower_bound returns the first pair whose English is not less than the key. The equality test
    // then rejects the neighbour it lands on when the key is absent, or the end position when the
    // key sorts after every entry.
    const auto found = std::lower_bound(texts.begin(), texts.end(), english,
                                        [](const TextPair& pair, std::string_view key) { return pair.english < key; });
    // A miss yields a default, empty view, which textIn reads as "no translation".
    return found != texts.end() && found->english == english ? found->chinese : std::string_view();
}

std::vector<std::string_view> catalogueTexts() {
    std::vector<std::string_view> texts;
    // Walks kTexts in its written order rather than the sorted copy, and never builds that copy.
    for (const TextPair& pair : kTexts) texts.push_back(pair.english);
    return texts;
}

std::string textIn(std::int32_t uiLanguage, std::string_view english, const std::vector<std::string>& args) {
    // Every value other than 1 counts as Chinese, including 0 and negative values.
    if (uiLanguage != 1) {
        const std::string_view chinese = chineseText(english);
        // An English text missing from the catalogue is filled and returned in English, so a new
        // message shows untranslated instead of blank.
        if (!chinese.empty()) return fill(chinese, args);
    }
    return fill(english, args);
}

}  // namespace gm
