/*
 * Turns a pipe-separated filter string into Qt's name-filter syntax and runs a modal QFileDialog
 * to open or save one file. choose() passes the request's filter through translateFileFilter and
 * applies the request's options to the dialog. It returns the chosen path with native separators,
 * or nothing when the dialog is cancelled.
 */
#include "platform/qt/qt_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace gm {

QString translateFileFilter(std::u16string_view filter) {
    const QString text = QString::fromUtf16(filter.data(), static_cast<qsizetype>(filter.size()));
    // Parts are read as description and pattern pairs, and only whole pairs are used, so a lone
    // trailing piece is dropped. An empty string yields no filter at all, and choose() then sets
    // none.
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) {
            break;  // the "||" that ends the list
        }
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.simplified();
        if (patterns.isEmpty()) {
            patterns = QStringLiteral("*");
        }
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        // "INI files (*.ini)" with "*.ini" already ends in "(*.ini)" and is kept as it is, while
        // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
        if (description.endsWith(suffix)) {
            filters << description;
        } else if (description.isEmpty()) {
            filters << suffix;
        } else {
            filters << description + QLatin1String(" ") + suffix;
        }
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::u16string> QtFileChooser::choose(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner.data());
    dialog.setAcceptMode(request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    // Saving accepts any name, while opening accepts only an existing file.
    dialog.setFileMode(request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
    const QString nameFilter = translateFileFilter(request.filter);
    if (!nameFilter.isEmpty()) {
        dialog.setNameFilter(nameFilter);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromStdU16String(request.defaultExtension));
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (!request.startFolder.empty()) {
        dialog.setDirectory(QString::fromStdU16String(request.startFolder));
    }
    if (!request.initialName.empty()) {
        dialog.selectFile(QString::fromStdU16String(request.initialName));
    }
    // An empty selection is handled like a cancel, so first() below has an entry to return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdU16String();
}

}  // namespace gm
