#pragma once

#include "core/rowsmodel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// The shape of the spreadsheet import dialogs: numbered instructions, the sample beside the
// program, the file, "确定导入"/"取消返回", progress while the import runs, and for the parts a
// list of what was not imported. The import itself is the caller's.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        const char *name;          // the dialog's object name
        QString title;
        QStringList instructions;  // numbered by the dialog
        QString sample;            // a file beside the program
        QString question;          // asked before the import (caption "警告"); empty: none
        QString listCaption;       // the list of what was not imported; empty: none
        QList<RowsModel::Column> listColumns;
        // Runs the import of `path`; the dialog's setProgress shows how far it is.
        std::function<void(ImportDialog *dialog, const QString &path)> run;
    };

    explicit ImportDialog(Setup setup, QWidget *parent = nullptr);

    void openSample();
    void choose();
    // "确定导入": the question, the path, then the caller's import.
    void start();
    // `label` done " / " total, the window painting meanwhile.
    void setProgress(int done, int total, const QString &label = QStringLiteral("正在导入数据："));
    // A status text in place of the count (the bar stays as it is).
    void setStatus(const QString &text);
    // Shows the rows not imported (the dialog grows to show them); none hides the list.
    void showList(const QList<QVariantList> &rows);
    QLineEdit *path() const { return m_path; }
    RowsModel *list() const { return m_list; }
    QPushButton *startButton() const { return m_start; }

private:
    Setup m_setup;
    QLineEdit *m_path;
    QProgressBar *m_bar;
    QLabel *m_progress;
    QPushButton *m_start, *m_cancel;
    RowsModel *m_list = nullptr;
    QWidget *m_listBox = nullptr;
};
