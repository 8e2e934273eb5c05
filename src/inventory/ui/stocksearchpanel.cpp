/*
 * Builds a part search panel: a filter row whose optional boxes follow Setup.options, above one
 * result grid filled through StockSearch's SQL and BusyLoad. Every filter change ends in search(),
 * which builds a StockQuery from the boxes and the remembered warehouse code m_kfcode. A search
 * asked for while rows are still loading is recorded in m_again and run once more afterwards.
 * refill() and restart() reload the lists and the cost box when a screen starts. searchAgain()
 * reruns the shown search quietly on ChangeWatch and puts the cursor back on the same part, while
 * showLevel() hides every price column except the chosen one.
 */
#include "inventory/ui/stocksearchpanel.h"

#include "admin/permissions.h"

#include "core/changewatch.h"
#include "core/connection.h"
#include "core/prompt.h"
#include "inventory/stocksearch.h"
#include "masterdata/parts.h"
#include "masterdata/warehouses.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

StockSearchPanel::StockSearchPanel(Setup setup, QWidget *parent) : QWidget(parent), m_setup(std::move(setup))
{
    // Only the boxes named in options are created, so m_series, m_models, m_level, m_zero and
    // m_cost stay null otherwise, and every later use checks them first.
    auto combo = [](const char *name) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(110);
        return c;
    };
    m_warehouses = combo("cbck");
    m_warehouses->setMinimumWidth(140);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("edtcx"));
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(0, 0, 0, 0);
    auto labelled = [&](const QString &caption, QWidget *w) {
        filters->addWidget(new QLabel(caption));
        filters->addWidget(w);
    };
    // The warehouse box always exists, since search and refill use it, but it is placed here only
    // when the screen does not place it itself.
    if (!m_setup.warehouseApart)
        labelled(QStringLiteral("仓库名称："), m_warehouses);
    if (m_setup.options & Series) {
        m_series = combo("cbchexi");
        labelled(QStringLiteral("配件车系："), m_series);
    }
    if (m_setup.options & Model) {
        m_models = combo("cbchexing");
        labelled(QStringLiteral("配件车型："), m_models);
    }
    if (m_setup.options & PriceLevel) {
        m_level = combo("cbprice");
        m_level->addItems({QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价")});
        labelled(QStringLiteral("默认价格："), m_level);
    }
    labelled(m_setup.textCaption, m_text);
    filters->setStretchFactor(m_text, 1);
    if (!m_setup.hint.isEmpty())
        filters->addWidget(new QLabel(m_setup.hint));
    if (m_setup.options & ZeroStock) {
        m_zero = new QCheckBox(m_setup.zeroCaption);
        m_zero->setObjectName(QStringLiteral("chczero"));
        filters->addWidget(m_zero);
    }
    if (m_setup.options & Cost) {
        m_cost = new QCheckBox(QStringLiteral("查看成本价"));
        m_cost->setObjectName(QStringLiteral("chccost"));
        filters->addWidget(m_cost);
    }

    // The grid's column order is Setup.columns' order, which showLevel relies on when it hides
    // columns by index.
    m_model = new RowsModel(m_setup.columns, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgcx"));
    GridView::setup(m_grid, m_model);
    m_grid->horizontalHeader()->setToolTip(QStringLiteral("点击标题排序"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);

    // The chosen item's data becomes m_kfcode, with 0 for no item. The signal goes out before the
    // search, so listeners see the new warehouse first.
    connect(m_warehouses, &QComboBox::activated, this, [this](int i) {
        m_kfcode = i < 0 ? 0 : m_warehouses->itemData(i).toInt();
        Q_EMIT warehouseChosen(m_kfcode);
        search();
    });
    for (QComboBox *c : {m_series, m_models})
        if (c)
            connect(c, &QComboBox::activated, this, &StockSearchPanel::search);
    BusyLoad::onTyped(m_text, [this] { search(); }, [this] { focusResults(); });
    if (m_zero)
        connect(m_zero, &QCheckBox::toggled, this, &StockSearchPanel::search);
    if (m_level)
        connect(m_level, &QComboBox::currentIndexChanged, this, &StockSearchPanel::showLevel);
    if (m_cost)
        connect(m_cost, &QCheckBox::toggled, this, &StockSearchPanel::showLevel);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { Q_EMIT picked(); });
    onEnter(m_grid, [this] { Q_EMIT picked(); });
    // Applies the price-level and cost visibility once at the start, because a new grid shows
    // every column.
    showLevel();
    // The stock other workstations sell, take and receive shows as it is.
    connect(ChangeWatch::instance(), &ChangeWatch::changed, this, &StockSearchPanel::searchAgain);
}

// With no warehouse chosen (code 0) the name is empty, even if the box still shows some text.
QString StockSearchPanel::warehouseName() const { return m_kfcode ? m_warehouses->currentText() : QString(); }

QString StockSearchPanel::priceField() const
{
    // The array order matches the items added to m_level: 零售价, 批发价, 代理价. qBound turns -1 (no
    // current item) into 0, so the result is xsprice then, and also without a level box.
    static const QString fields[3] = {QStringLiteral("xsprice"), QStringLiteral("pfprice"), QStringLiteral("dlprice")};
    return fields[m_level ? qBound(0, m_level->currentIndex(), 2) : 0];
}

QVariantMap StockSearchPanel::current() const
{
    const int row = m_grid->currentIndex().row();
    // A grid without a current row gives -1, and so an empty map.
    return row < 0 ? QVariantMap() : m_model->rowValues(row);
}

void StockSearchPanel::showLevel()
{
    // Only the chosen price level's column, and the cost only when asked for.
    for (int c = 0; c < m_setup.columns.size(); ++c) {
        const QString &f = m_setup.columns.at(c).field;
        // With a level box, each price column is hidden unless its field is priceField(). For
        // example, 批发价 (index 1) leaves only pfprice shown. The cost column follows the cost box.
        // Without these boxes, columns keep their visibility.
        if (m_level && (f == QLatin1String("xsprice") || f == QLatin1String("pfprice") || f == QLatin1String("dlprice")))
            m_grid->setColumnHidden(c, f != priceField());
        else if (m_cost && f == QLatin1String("costprice"))
            m_grid->setColumnHidden(c, !m_cost->isChecked());
    }
}

void StockSearchPanel::refill()
{
    // The chosen code is restored only if the refilled list still has it. Otherwise findData gives
    // -1 and m_kfcode drops to 0.
    const int keep = m_kfcode;
    m_warehouses->clear();
    try {
        m_costLot = Parts::costLotMode(Connection::database());
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            m_warehouses->addItem(name, code);
        for (QComboBox *c : {m_series, m_models}) {
            if (!c)
                continue;
            c->clear();
            // An empty first entry lets series and model stay blank. Its empty text is what
            // search() passes as q.series or q.model.
            c->addItem(QString());
            c->addItems(FormGrid::choices(c == m_series ? QStringLiteral("SELECT chexi FROM brandtab ORDER BY id")
                                             : QStringLiteral("SELECT chexing FROM modeltab ORDER BY id")));
        }
    } catch (const SqlError &) {
    }
    // A failed read is swallowed and leaves whatever was filled. A warehouse missing from that
    // list then counts as not chosen.
    m_warehouses->setCurrentIndex(m_warehouses->findData(keep));
    m_kfcode = m_warehouses->currentIndex() < 0 ? 0 : keep;
    // Each refill unchecks the cost box, so the cost column starts hidden again.
    if (m_cost)
        m_cost->setChecked(false);
    showLevel();
}

void StockSearchPanel::restart()
{
    refill();
    if (m_cost)
        m_cost->setVisible(Permissions::currentHolds(QStringLiteral("T01")));
    if (m_kfcode)
        search();
    else
        m_model->clear();
}

void StockSearchPanel::chooseWarehouse(int kfcode)
{
    const int index = m_warehouses->findData(kfcode);
    m_warehouses->setCurrentIndex(index);
    // An unknown code selects nothing and sets m_kfcode to 0, but the signal and the search still
    // run. For a stock search, that only prompts for a warehouse.
    m_kfcode = index < 0 ? 0 : kfcode;
    Q_EMIT warehouseChosen(m_kfcode);
    search();
}

void StockSearchPanel::search()
{
    // Stock searches need a warehouse. Catalog searches (receipts) run without one.
    if (!m_setup.catalog && m_kfcode == 0) {
        m_model->clear();
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    StockQuery q;
    q.catalog = m_setup.catalog;
    q.kfcode = m_kfcode;
    q.series = m_series ? m_series->currentText() : QString();
    q.model = m_models ? m_models->currentText() : QString();
    q.text = m_text->text();
    q.withZero = m_zero && m_zero->isChecked();
    q.costLot = m_costLot;
    q.byOrigin = m_setup.options & Origin;
    q.warehouseName = warehouseName();
    const auto [sql, values] = StockSearch::sql(q);
    if (m_loading) { // asked again while the rows come in: once more when they are there
        m_again = true;
        return;
    }
    // The flag stays set until BusyLoad::run returns, so a search() arriving during the load only
    // sets m_again.
    m_loading = true;
    bool ok = true;
    try {
        BusyLoad::run(m_model, m_grid, Connection::database(), sql, values);
    } catch (const SqlError &) {
        ok = false;
    }
    m_loading = false;
    // The rerun reads the boxes again, so the grid ends on the latest filters. The result of the
    // load just finished, failed or not, is replaced by the rerun.
    if (m_again) {
        m_again = false;
        search();
        return;
    }
    if (!ok) {
        m_model->clear();
        // m_quiet is set by searchAgain, so a background refresh that fails empties the grid
        // without a message.
        if (!m_quiet)
            Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    // Only a successful search enables searchAgain.
    m_searched = true;
    // The first row is selected only when the grid has no current row, so a cursor the user placed
    // stays.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->selectRow(0);
}

void StockSearchPanel::searchAgain()
{
    // Refreshes only a visible panel that has searched once, is not loading, and has a warehouse
    // when one is needed.
    if (!m_searched || !isVisible() || m_loading || (!m_setup.catalog && m_kfcode == 0))
        return;
    const QVariantMap was = current();
    m_quiet = true;
    search();
    m_quiet = false;
    // A row is the same part when pjcode, parea and costprice all match. costprice tells apart
    // rows of one part kept at different cost lots.
    const auto same = [&was, this](int r) {
        for (const char *f : {"pjcode", "parea", "costprice"})
            if (m_model->value(r, QString::fromLatin1(f)) != was.value(QString::fromLatin1(f)))
                return false;
        return true;
    };
    // No match, or no current row before, leaves the selection that search() made.
    for (int r = 0; !was.isEmpty() && r < m_model->rowCount(); ++r)
        if (same(r)) {
            m_grid->selectRow(r);
            break;
        }
}

void StockSearchPanel::focusResults()
{
    if (m_model->rowCount() == 0)
        return;
    m_grid->setFocus();
    m_grid->selectRow(0);
    // Setting the current index as well puts Enter and double clicks, which emit picked(), on the
    // first row.
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void StockSearchPanel::focusText()
{
    m_text->activateWindow(); // the page's window, back from the line dialog
    m_text->setFocus();
    m_text->selectAll();
}

void StockSearchPanel::f3()
{
    // Pressing F3 in the text field searches with the typed text before moving to the results.
    if (m_text->hasFocus()) {
        search();
        focusResults();
    } else {
        focusText();
    }
}
