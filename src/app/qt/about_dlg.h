#pragma once

#include <QDialog>
#include <QString>

namespace gm {

// String resource 101: the text of the About entry; the About box's two lines follow it
// in the same resource file.
QString aboutMenuText();
QString aboutLine(int line);

// The About box (dialog template 100): the icon, two lines of text and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace gm
