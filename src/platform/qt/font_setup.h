#pragma once

#include <QFont>
#include <QString>

namespace gm {

inline constexpr const char16_t* kInterfaceFontFamily = u"微软雅黑";
inline constexpr int kInterfaceFontPointSize = 10;

// Makes the interface family resolve to an installed CJK font first, so that Chinese
// and Latin texts come from one face.
void setUpInterfaceFonts();
// 10-point "微软雅黑" (or what stands in for it).
QFont interfaceFont();

}  // namespace gm
