#pragma once

#include "core/Tab.h"

class GridModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class StringGrid;

// "SQL 정리기": a panel (pnSQL) on the import tab where SQL text is pasted, its spacing squeezed,
// copied back and run on the Firebird database. A select's rows are shown below the text; a writing
// statement's count and a refusal's reason are shown too. The window's "SQL편집기" shows and hides it.
class SqlPanel : public TabPart
{
    Q_OBJECT

public:
    explicit SqlPanel(TabContext& context, QWidget* parent = nullptr);


    // Handlers.
    void Button1Click();   // 붙이기
    void Button2Click();   // 공백없애기
    void Button3Click();   // 복사하기
    void Button15Click();  // 실행

    QPlainTextEdit* txtSQL1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button15 = nullptr;
    GridModel* sqlResultModel = nullptr;
    StringGrid* sgSqlResult = nullptr;
    QLabel* lbSqlResult = nullptr;  // the count of the last run, or why it failed

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void say(const QString& text);
};
