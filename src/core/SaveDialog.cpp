/*
 * Asks for a save path and settles the file name and the overwrite question around it. Each
 * request goes through one function, which hands it to the installed handler or else opens the
 * file dialog.
 */
#include "core/SaveDialog.h"

#include "core/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

SaveDialog::Handler& handler()
{
    static SaveDialog::Handler h;
    return h;
}

} // namespace

void SaveDialog::setHandler(Handler h) { handler() = std::move(h); }

QString SaveDialog::ask(QWidget* parent, const Request& request)
{
    if (handler())
        return handler()(request);
    // The overwrite question is ours (ChooseExportPath), asked once, in Korean.
    return QFileDialog::getSaveFileName(parent, request.caption, request.proposedPath, request.filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString ChooseExportPath(QWidget* parent, const QString& caption, const QString& proposedPath)
{
    return ChooseSavePath(parent, caption, proposedPath, QStringLiteral(".xlsx"), QStringLiteral("Excel 통합 문서 (*.xlsx)"));
}

QString ChooseSavePath(QWidget* parent, const QString& caption, const QString& proposedPath, const QString& suffix,
                       const QString& filter)
{
    QString path = SaveDialog::ask(parent, {caption, proposedPath, filter});
    // A cancelled dialog and a blank answer end alike, before a suffix could turn nothing into a
    // file name.
    if (path.trimmed().isEmpty())
        return {};
    // Comes before the existence check, so the question concerns the file that will be written:
    // "sales" becomes "sales.xlsx", and that name is looked up.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    if (QFileInfo::exists(path)) {
        const QString question = QStringLiteral("%1 파일이 이미 있습니다. 새 내용으로 바꿔 쓸까요?").arg(QDir::toNativeSeparators(path));
        if (MessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return {};
    }
    return path;
}
