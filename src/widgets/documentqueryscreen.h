#pragma once

#include "widgets/listscreen.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;

// The line queries of stored documents: text filters each contained in a column of ours, an
// optional warehouse, series and model, a day range; the count and total in the status line,
// lines coloured by sign; 单据查看 on the current line; export.
class DocumentQueryScreen : public ListScreen
{
    Q_OBJECT
public:
    struct TextFilter
    {
        const char *name;
        QString caption;
        QString column;
    };
    struct Setup
    {
        ListDefinition list;
        QList<TextFilter> texts;
        QList<QPair<int, QString>> warehouses; // empty: no warehouse box
        QString seriesColumn, modelColumn;      // empty: no such box
        QString datesMissing;                   // both dates required, else this; empty: none required
        QString quantityField, totalField;
        bool blueGreen = true;
        QString totalFormat = QStringLiteral("查询到记录数：%1 条，总金额：%2 元。");
        // The query from (column, typed text) pairs, the warehouse (0: any) and the days.
        std::function<QPair<QString, QVariantList>(const QList<QPair<QString, QString>> &, int, const QDate &, const QDate &)> query;
        std::function<void(const QVariantMap &row, QWidget *parent)> view;
    };

    explicit DocumentQueryScreen(Setup setup, QWidget *parent = nullptr);
    void search();
    void viewCurrent();
    QLineEdit *text(const char *name) const;
    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }
    QComboBox *warehouse() const { return m_warehouse; }

private:
    Setup m_setup;
    QList<QLineEdit *> m_texts;
    QComboBox *m_warehouse = nullptr, *m_series = nullptr, *m_model = nullptr;
    QDateEdit *m_from, *m_to;
};
