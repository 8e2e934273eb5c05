#pragma once

#include "core/result.h"
#include "widgets/listscreen.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QTableView;

// The query page of saved documents (quotations, purchase orders): text filters and a day
// range, 单据查看 (a preview), 单据删除 of one's own documents, export.
class SavedDocumentsScreen : public ListScreen
{
    Q_OBJECT
public:
    struct Setup
    {
        ListDefinition list;
        QList<QPair<const char *, QString>> texts; // object name, caption
        QString fromCaption, toCaption;
        QString numberField;    // "bj_no"
        QString deleteQuestion; // asked first, then "删除后单号将不连续。"
        std::function<QPair<QString, QVariantList>(const QStringList &texts, const QDate &from, const QDate &to)> query;
        std::function<void(const QVariantMap &row, QWidget *parent)> preview;
        std::function<Outcome(const QString &number, const QString &operatorName)> remove;
    };

    explicit SavedDocumentsScreen(Setup setup, QWidget *parent = nullptr);
    void search();
    void preview();
    void removeCurrent();
    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }

private:
    Setup m_setup;
    QList<QLineEdit *> m_texts;
    QDateEdit *m_from, *m_to;
};

// The opener of one's own saved documents (采购单打开, 报价单打开): the documents saved on the
// days chosen; a double click or Enter takes the operator's own, another's is refused.
class SavedDocumentOpener : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title;
        const char *objectName;
        QList<RowsModel::Column> columns;
        QString numberField;
        bool refuseAsWarning = false; // "非本操作员。" with the warning icon (else information)
        std::function<QPair<QString, QVariantList>(const QDate &from, const QDate &to)> query;
    };

    explicit SavedDocumentOpener(Setup setup, QWidget *parent = nullptr);
    void refresh();
    void choose();
    QString chosen() const { return m_chosen; }
    RowsModel *list() const { return m_model; }

private:
    Setup m_setup;
    QDateEdit *m_from, *m_to;
    RowsModel *m_model;
    QTableView *m_grid;
    QString m_chosen;
};
