#pragma once

#include "core/lists.h"

#include <QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QTableView;
class QToolBar;

// The shape of every list: a toolbar, optional filters, a read-only grid that loads its rows
// and lets the query go, and a status line "label + count + 条。".
class ListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ListScreen(ListDefinition definition, QWidget *parent = nullptr);

    QAction *addTool(const char *name, const QString &caption, std::function<void()> action);
    // 刷新, 导出 and 退出, the tools most lists end with.
    void addRefreshTool();
    void addExportTool(const QString &caption = QStringLiteral("导出"));
    void addCloseTool(const QString &caption = QStringLiteral("退出"));
    // The tools of a master-data list: 查询, 新增, 修改, 详情, 删除, 刷新, 导出, 导入 (disabled without
    // `import`), 退出; Enter or a double click modifies. `open` takes 0 add, 1 modify, 2 view.
    void addRecordTools(std::function<void(int)> open, std::function<void()> remove, std::function<void()> import = {});
    QHBoxLayout *filters() const { return m_filters; }
    // Filtered query (text and parameters); the definition's own query when not set.
    void setQuery(std::function<QPair<QString, QVariantList>()> query) { m_query = std::move(query); }
    // The status line as the count and the total of a money column (instead of the list's label).
    void setTotalStatus(const QString &field, std::function<QString(int count, const QString &total)> text);
    // Document lines coloured by sign: below 0 red (blue in warehouse −1), above 0 in warehouse −1
    // green; `blueGreen` false leaves warehouse −1 lines in the normal colour.
    void setSignColours(const QString &quantityField, bool blueGreen = true);
    // A failed query is said as this error instead of the information "查询失败。".
    void setFailureText(const QString &text) { m_failureText = text; }
    // What Enter or a double click on a row does.
    void setActivate(std::function<void()> action) { m_activate = std::move(action); }

    RowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    const ListDefinition &definition() const { return m_definition; }
    int currentRow() const;
    QVariant current(const QString &field) const;
    bool hasRows() const;
    void setStatus(const QString &text);
    // The status line above the grid instead of below it.
    void putStatusAbove();
    // A panel of the screen's own below the grid (the repair ledger's items and parts).
    void addPanel(QWidget *panel);
    // A list that other workstations change: it runs its query again when one of them commits,
    // the row with the same `key` staying current (hidden, it does so when shown again).
    void setLive(const QString &key);
    // The live refresh: quiet about a failure, the current row kept by its key.
    void refreshKeepingRow();

public Q_SLOTS:
    void refresh();
    void exportRows();

Q_SIGNALS:
    void refreshed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ListDefinition m_definition;
    QString m_totalField;
    std::function<QString(int, const QString &)> m_totalText;
    RowsModel *m_model;
    QTableView *m_grid;
    QToolBar *m_tools;
    QHBoxLayout *m_filters;
    QLabel *m_status;
    class QVBoxLayout *m_layout;
    std::function<QPair<QString, QVariantList>()> m_query;
    std::function<void()> m_activate;
    QString m_failureText;
    QString m_liveKey;
    bool m_stale = false, m_quiet = false;
};
