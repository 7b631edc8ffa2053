/*
 * Maps the interface font family to a list of fallback families, which the toolkit tries in order
 * when that family is missing; interfaceFont() then asks for the family by name.
 */
#include "platform/qt/font_setup.h"

#include <QStringList>

namespace gm {

void setUpInterfaceFonts() {
    QFont::insertSubstitutions(QString::fromUtf16(kInterfaceFontFamily),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                                QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Source Han Sans SC"),
                                QStringLiteral("DejaVu Sans")});
}

QFont interfaceFont() {
    QFont font(QString::fromUtf16(kInterfaceFontFamily));
    font.setPointSize(kInterfaceFontPointSize);
    return font;
}

}  // namespace gm
