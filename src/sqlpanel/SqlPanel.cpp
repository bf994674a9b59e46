#include "sqlpanel/SqlPanel.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"
#include "sqlpanel/SqlPanelTexts.h"
#include "sqlpanel/SqlRun.h"
#include "sqlpanel/SqlSqueeze.h"
#include "sqlpanel/SqlStatement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SqlPanel::SqlPanel(TabContext& context, QWidget* parent) : TabPart(context, parent)
{
    auto* title = new QLabel(sqlpanel_text::caption(), this);
    txtSQL1 = named<QPlainTextEdit>(this, "txtSQL1");
    txtSQL1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = named<QPushButton>(this, "Button1", sqlpanel_text::paste());
    Button2 = named<QPushButton>(this, "Button2", sqlpanel_text::squeeze());
    Button3 = named<QPushButton>(this, "Button3", sqlpanel_text::copy());
    Button15 = named<QPushButton>(this, "Button15", sqlpanel_text::run());

    sqlResultModel = new GridModel(1, 1, this);
    sqlResultModel->setObjectName(QStringLiteral("sqlResultModel"));
    sgSqlResult = named<StringGrid>(this, "sgSqlResult");
    sgSqlResult->setGridModel(sqlResultModel);
    lbSqlResult = named<QLabel>(this, "lbSqlResult");
    lbSqlResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbSqlResult->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(title);
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3, Button15})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(txtSQL1, 2);
    layout->addWidget(lbSqlResult);
    layout->addWidget(sgSqlResult, 3);
    wire();
}

void SqlPanel::wire()
{
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
}

void SqlPanel::say(const QString& text)
{
    lbSqlResult->setText(text);
    context().showStatus(text, 10000);
}

void SqlPanel::Button1Click()
{
    // Inserts at the cursor and replaces a selection; the rest of the text stays, so several
    // pastes can be put together.
    txtSQL1->insertPlainText(QGuiApplication::clipboard()->text());
}

void SqlPanel::Button2Click()
{
    // Replaces the whole text, which also drops the selection and the undo history.
    txtSQL1->setPlainText(sql_text::Squeeze(txtSQL1->toPlainText()));
}

void SqlPanel::Button3Click()
{
    // Copies the selected part; with nothing selected the clipboard stays as it was.
    txtSQL1->copy();
}

void SqlPanel::Button15Click()
{
    if (busy())
        return;
    const QString sql = txtSQL1->toPlainText();
    if (sql.trimmed().isEmpty())
        return;
    const QStringList dangers = sql_text::Classify(sql).dangers;
    if (!dangers.isEmpty()
        && MessageBox::question(window(), sqlpanel_text::caption(), sqlpanel_text::askBeforeRunning(dangers))
            != QMessageBox::Yes)
        return;

    sqlResultModel->beginBulk();
    sqlResultModel->setColCount(1);
    sqlResultModel->setRowCount(1);
    sqlResultModel->clearRow(0);
    sqlResultModel->endBulk();
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("IB_Connection1")), DbFailure::NotOpen);
        const sql_text::RunOutcome outcome = sql_text::RunSql(*dm, sql);
        if (!outcome.returnedRows) {
            if (outcome.changedStructure)
                say(sqlpanel_text::structureChanged());
            else if (!outcome.rowCountKnown)
                say(sqlpanel_text::doneWithoutCount());
            else
                say(sqlpanel_text::rowsChanged(outcome.rowCount));
            return;
        }
        const int columns = static_cast<int>(outcome.columns.size());
        sqlResultModel->beginBulk();
        sqlResultModel->setColCount(std::max(1, columns));
        sqlResultModel->setRowCount(static_cast<int>(outcome.rows.size()) + 1);
        for (int c = 0; c < columns; ++c)
            sqlResultModel->setCell(c, 0, outcome.columns.at(c));
        for (int r = 0; r < static_cast<int>(outcome.rows.size()); ++r)
            for (int c = 0; c < columns; ++c)
                sqlResultModel->setCell(c, r + 1, outcome.rows[static_cast<size_t>(r)].at(c));
        sqlResultModel->endBulk();
        say(sqlpanel_text::rowsRead(outcome.rowCount, static_cast<int>(outcome.rows.size())));
    } catch (const DbError& e) {
        say(sqlpanel_text::refused(e.message()));
        ShowError(window(), e.message());
    }
}
