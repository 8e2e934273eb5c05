/*
 * Opens a read-only window on one vehicle's repair history: a caption line with the plate, VIN,
 * customer and contact, then three stacked grids for orders, labour items and parts. The
 * constructor reads the vehicle's orders and makes the first one current. Each change of the
 * current row in the order grid runs showOrder, which reloads the item and part grids for that
 * order. showFor wraps the constructor so that a failed query or an empty history ends in a prompt
 * and no window opens.
 */
#include "workshop/ui/historywindow.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/gridview.h"
#include "workshop/ledger.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TWX_wxdaFrm::TWX_wxdaFrm(const Vehicle &v, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_wxdaFrm"));
    setWindowTitle(QStringLiteral("历史维修档案"));
    resize(900, 640);
    m_orders = new RowsModel(Ledger::historyColumns(), this);
    m_items = new RowsModel(Ledger::historyItemColumns(), this);
    m_parts = new RowsModel(Ledger::historyPartColumns(), this);
    m_orderGrid = new QTableView;
    m_orderGrid->setObjectName(QStringLiteral("dbgwxd"));
    auto *itemGrid = new QTableView;
    itemGrid->setObjectName(QStringLiteral("dbgxm"));
    auto *partGrid = new QTableView;
    partGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(m_orderGrid, m_orders);
    GridView::setup(itemGrid, m_items);
    GridView::setup(partGrid, m_parts);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("车牌号：%1    底盘号：%2    客户名称：%3    联系人：%4")
                                     .arg(v.plate, v.vin, v.customer, v.contact)));
    // Each group box is added with stretch 1, so the three grids share the window's height
    // equally.
    for (const auto &[caption, grid] : {std::pair<const char *, QTableView *>{"维修单", m_orderGrid}, {"维修项目", itemGrid},
                                        {"维修材料", partGrid}}) {
        auto *box = new QGroupBox(QString::fromUtf8(caption));
        (new QVBoxLayout(box))->addWidget(grid);
        layout->addWidget(box, 1);
    }

    const auto [sql, values] = Ledger::historyQuery(v.plate);
    m_orders->load(Connection::database(), sql, values);
    // This is connected before the first row is made current, so the setCurrentIndex below already
    // fills the item and part grids. A query failure on a later row change is caught here. A
    // failure in the constructor's own order query is not caught and reaches the caller.
    connect(m_orderGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        try {
            showOrder();
        } catch (const SqlError &) {
            Prompt::information(QStringLiteral("查询失败。"));
        }
    });
    if (m_orders->rowCount() > 0)
        m_orderGrid->setCurrentIndex(m_orders->index(0, 0));
}

void TWX_wxdaFrm::showOrder()
{
    const int row = m_orderGrid->currentIndex().row();
    // With no current row the order number is empty, and both queries still run with that empty
    // number.
    const QString wxNo = row < 0 ? QString() : m_orders->value(row, QStringLiteral("wx_no")).toString();
    const auto [itemSql, itemValues] = Ledger::historyItemsQuery(wxNo);
    m_items->load(Connection::database(), itemSql, itemValues);
    const auto [partSql, partValues] = Ledger::historyPartsQuery(wxNo);
    m_parts->load(Connection::database(), partSql, partValues);
}

void TWX_wxdaFrm::showFor(const Vehicle &v, QWidget *parent)
{
    try {
        TWX_wxdaFrm window(v, parent);
        // The constructor's order query may throw; the catch below turns that into "查询失败。" instead
        // of letting it escape. An empty list returns before exec, so the window is never shown.
        if (window.orders()->rowCount() == 0) {
            Prompt::information(QStringLiteral("此车没有维修档案。"));
            return;
        }
        window.exec();
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}
