#pragma once

#include "core/rowsmodel.h"

#include <QDialog>

#include <functional>

class QTableView;

// A stored document shown read-only: its heading, header values, lines and status line, with
// 打印 where the document prints, and 关闭. The queries' 单据查看 and the previews use it.
class DocumentView : public QDialog
{
    Q_OBJECT
public:
    struct Content
    {
        QString title;   // the window's
        QString heading; // the big title; empty: the title
        QList<QPair<QString, QString>> header; // caption, value
        int perRow = 3;
        QList<RowsModel::Column> columns;
        QStringList fields;
        QList<QVariantList> rows;
        // A second list below the lines (a repair order's parts beside its labour); none when
        // it has no columns.
        QList<RowsModel::Column> moreColumns;
        QStringList moreFields;
        QList<QVariantList> moreRows;
        QString status;
        QString printCaption = QStringLiteral("打印");
        std::function<void(QWidget *)> print = {}; // none: no print button
    };

    explicit DocumentView(Content content, QWidget *parent = nullptr);
    RowsModel *lines() const { return m_lines; }
    RowsModel *moreLines() const { return m_more; }
    // The value shown for a header caption.
    QString value(const QString &caption) const;
    void print();

private:
    Content m_content;
    RowsModel *m_lines;
    RowsModel *m_more = nullptr;
};
