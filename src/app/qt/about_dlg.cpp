/*
 * Reads the About texts from a bundled resource file, split into lines, and builds a dialog that
 * shows an icon, two of those lines and an OK button.
 */
#include "app/qt/about_dlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace gm {

namespace {

QStringList aboutLines() {
    QFile file(QStringLiteral(":/strings/about.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable resource yields an empty list, so every text below becomes empty.
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

QString aboutMenuText() {
    const QStringList lines = aboutLines();
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

QString aboutLine(int line) {
    const QStringList lines = aboutLines();
    return line + 1 < lines.size() ? lines.at(line + 1).trimmed() : QString();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(aboutMenuText().remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/159.png")).pixmap(48, 48));
    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(aboutLine(0), this));
    text->addWidget(new QLabel(aboutLine(1), this));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

}  // namespace gm
